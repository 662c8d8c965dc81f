// Folder walks on POSIX: readdir over each folder, links followed through
// fstatat, and the device and inode of every folder read so far kept, so
// that a link back up the tree is met once and not walked again.
#include "platform/files/Directory.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

PathKind GetPathKind(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return PathKind::Missing;
    if (S_ISREG(st.st_mode))
        return PathKind::File;
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::Other;
}

namespace {

std::string Join(const std::string& folder, const char* name)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + name;
}

}  // namespace

void FindJpegFiles(const std::string& folder, std::vector<std::string>& files)
{
    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<std::string> pending{folder};  // a stack: depth first
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();

        // O_NONBLOCK: whatever the name has become meanwhile, the open does not wait.
        const int fd = open(current.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st;
        if (fstat(fd, &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second) {
            close(fd);
            continue;
        }
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            continue;
        }
        std::vector<std::string> subfolders;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            // The entry's own type spares a stat for most names; a link, or
            // a file system that does not tell, is looked through.
            bool isFolder = entry->d_type == DT_DIR;
            bool isFile = entry->d_type == DT_REG;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat target;
                if (fstatat(dirfd(dir), entry->d_name, &target, 0) != 0)
                    continue;  // a dangling link
                isFolder = S_ISDIR(target.st_mode);
                isFile = S_ISREG(target.st_mode);
            }
            if (isFolder)
                subfolders.push_back(Join(current, entry->d_name));
            else if (isFile && IsJpegName(name))
                files.push_back(Join(current, entry->d_name));
        }
        closedir(dir);
        // Read next in name order.
        std::sort(subfolders.rbegin(), subfolders.rend());
        for (std::string& subfolder : subfolders)
            pending.push_back(std::move(subfolder));
    }
}

}  // namespace platform
