// The folder walk that both file layers share: each reads one folder's
// listing (ReadFolder), and the walk orders and follows what it finds.
#include "platform/files/Directory.h"
#include "platform/files/FolderListing.h"
#include "platform/files/Paths.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

using listing::Entry;

// Orders a folder's entries as their full paths sort byte by byte: a
// subfolder's paths go on with a separator after its name, so it sorts as
// that name followed by '/' ("b.jpg" before the folder "b", whose files are
// "b/...").
bool PathOrder(const Entry& a, const Entry& b)
{
    const auto ua = reinterpret_cast<const unsigned char*>(a.name.data());
    const auto ub = reinterpret_cast<const unsigned char*>(b.name.data());
    const std::size_t na = a.name.size() + (a.folder ? 1 : 0);
    const std::size_t nb = b.name.size() + (b.folder ? 1 : 0);
    for (std::size_t i = 0; i < na && i < nb; ++i) {
        const unsigned ca = i < a.name.size() ? ua[i] : '/';
        const unsigned cb = i < b.name.size() ? ub[i] : '/';
        if (ca != cb)
            return ca < cb;
    }
    return na < nb;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && std::strchr(kPathSeparators, folder.back()))
        return folder + name;
    return folder + kPathSeparator + name;
}

struct Pending {
    std::string path;
    Entry entry;  // as listed; the folder named is not identified
    bool listed;
};

std::function<void(const std::string&)>& WalkHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

}  // namespace

void SetWalkHook(std::function<void(const std::string& path)> hook) { WalkHook() = std::move(hook); }

bool WalkJpegFiles(const std::string& folder, bool followLinks, const JpegWalk& walk, WalkedFolders* walked)
{
    listing::FolderIds own;
    listing::FolderIds& seen = walked ? *walked : own;
    Entry named;
    named.folder = true;
    std::vector<Pending> pending{{folder, named, false}};  // a stack: depth first
    std::vector<Entry> entries;
    while (!pending.empty()) {
        const Pending current = std::move(pending.back());
        pending.pop_back();
        if (current.listed && WalkHook())
            WalkHook()(current.path);
        if (!current.entry.folder) {
            if (current.entry.link && !followLinks) {
                if (walk.link && !walk.link(current.path))
                    return false;
            } else if (walk.foundListed) {
                if (!walk.foundListed(current.path, current.entry.identified ? &current.entry.identity : nullptr))
                    return false;
            } else if (walk.found && !walk.found(current.path)) {
                return false;
            }
            continue;
        }
        entries.clear();
        CFileException error(CFileException::none, 0, current.path);
        bool swapped = false;
        if (!listing::ReadFolder(current.path, current.entry.link, current.listed ? &current.entry : nullptr, seen,
                                 entries, error, swapped)) {
            if (walk.unreadable && !walk.unreadable(error))
                return false;
            continue;
        }
        if (swapped && !followLinks) {
            if (walk.link && !walk.link(current.path))
                return false;
            continue;
        }
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const Entry& e) { return e.folder && e.link && !followLinks; }),
                      entries.end());
        std::sort(entries.begin(), entries.end(), PathOrder);
        // Taken from the stack's top next: the first in order goes on last.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            pending.push_back({Join(current.path, it->name), *it, true});
    }
    return true;
}

void FindJpegFiles(const std::string& folder, std::vector<std::string>& files, bool followLinks)
{
    JpegWalk walk;
    walk.found = [&files](const std::string& file) {
        files.push_back(file);
        return true;
    };
    WalkJpegFiles(folder, followLinks, walk);
}

}  // namespace platform
