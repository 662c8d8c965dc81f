// The state folder on POSIX: $XDG_STATE_HOME when it is a whole path, else
// ~/.local/state (the XDG base directories), with quorvale under it.
#include "platform/files/StateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Each missing folder of path made, its owner's only.
bool MakeFolders(const std::string& path)
{
    // Cuts the path at each slash after the first character, then at its end: "/a/b" makes "/a",
    // then "/a/b".
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/')
            continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also what mkdir gives for a plain file of that name, so the end result is checked
    // to be a folder.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Empty when no base can be found, when the folder cannot be made or, without bCreate, when it is
// not there yet; nothing is created in that last case.
std::string JournalFolder(bool bCreate)
{
    std::string base;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        // HOME unset or relative: the user database is asked instead, and its answer must be a
        // whole path too.
        if (!home || home[0] != '/') {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || home[0] != '/')
            return std::string();
        base = std::string(home) + "/.local/state";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string folder = base + "/quorvale";
    if (!bCreate) {
        struct stat st;
        return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? folder : std::string();
    }
    return MakeFolders(folder) ? folder : std::string();
}

// The names come unsorted and include "." and ".."; a folder that cannot be opened gives an empty
// list.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    return names;
}

// A dangling link counts as existing, and so does a path whose lookup fails for a reason other
// than ENOENT, such as a folder denied to the user.
bool PathExists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool RemoveFilePath(const std::string& path) { return unlink(path.c_str()) == 0; }

std::string HostName()
{
    // The last byte is kept out of the call and stays zero, since a name cut short may come back
    // without its terminator.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

}  // namespace platform
