// Folder walks on Win32: FindFirstFileW over each folder. Links and junctions
// to folders are followed, and the volume and file index of every folder
// read so far kept, so that one pointing back up the tree is met once and
// not walked again; a link whose folder cannot be told apart is not followed.
#include "platform/files/Directory.h"
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

namespace platform {

PathKind GetPathKind(const std::string& path)
{
    std::wstring wide;
    if (path.empty() || !win32::WidenLong(path.c_str(), wide))
        return PathKind::Missing;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return PathKind::Folder;
    return (attributes & FILE_ATTRIBUTE_DEVICE) ? PathKind::Other : PathKind::File;
}

namespace {

using FolderId = std::tuple<DWORD, DWORD, DWORD>;  // volume serial, file index high and low

bool IdOf(const std::wstring& folder, FolderId& id)
{
    HANDLE h = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    id = FolderId(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
    return ok != FALSE;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        return folder + name;
    return folder + L'\\' + name;
}

struct Pending {
    std::wstring path;  // as the files are listed
    std::wstring call;  // the same in the long form, for the system's calls
    bool link;          // reached through a link or junction
};

}  // namespace

void FindJpegFiles(const std::string& folder, std::vector<std::string>& files)
{
    std::wstring root;
    if (!win32::Widen(folder.c_str(), root) || root.empty())
        return;
    std::set<FolderId> seen;
    std::vector<Pending> pending{{root, win32::LongForm(root), false}};  // a stack: depth first
    std::string name;
    std::string current8;
    while (!pending.empty()) {
        Pending current = std::move(pending.back());
        pending.pop_back();
        FolderId id;
        if (IdOf(current.call, id)) {
            if (!seen.insert(id).second)
                continue;
        } else if (current.link) {
            continue;
        }
        if (!win32::Narrow(current.path.data(), current.path.size(), current8))
            continue;

        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(Join(current.call, L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        std::vector<Pending> subfolders;
        do {
            const std::wstring entry = found.cFileName;
            if (entry == L"." || entry == L"..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
                subfolders.push_back({Join(current.path, entry), Join(current.call, entry), link});
            } else if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)
                       && win32::Narrow(entry.data(), entry.size(), name) && IsJpegName(name)) {
                const bool separated = !current8.empty() && (current8.back() == '\\' || current8.back() == '/');
                files.push_back(current8 + (separated ? "" : "\\") + name);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
        // Read next in name order.
        std::sort(subfolders.begin(), subfolders.end(),
                  [](const Pending& a, const Pending& b) { return a.path > b.path; });
        for (Pending& subfolder : subfolders)
            pending.push_back(std::move(subfolder));
    }
}

}  // namespace platform
