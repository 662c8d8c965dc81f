// Folders on POSIX: readdir over one folder at a time, links looked through
// with fstatat, and the device and inode of every folder read so far kept,
// so that one met again (a link back up the tree) is not read twice.
#include "platform/files/Directory.h"
#include "platform/files/FolderListing.h"
#include "platform/files/posix/PosixErrorCause.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

CFileIdentity IdentityOf(const struct stat& st)
{
    CFileIdentity identity;
    identity.volume = static_cast<std::uint64_t>(st.st_dev);
    identity.index = static_cast<std::uint64_t>(st.st_ino);
    return identity;
}

}  // namespace

PathKind GetPathKind(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return PathKind::Missing;
    if (S_ISREG(st.st_mode))
        return PathKind::File;
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::Other;
}

bool GetPathIdentity(const std::string& path, CFileIdentity& identity)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    identity = IdentityOf(st);
    return true;
}

bool IsLink(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

namespace listing {

bool ReadFolder(const std::string& path, bool, const Entry* listed, FolderIds& seen, std::vector<Entry>& entries,
                CFileException& error, bool& swapped)
{
    auto fail = [&error](int err) {
        error.m_cause = posix::CauseFromErrno(err);
        error.m_lOsError = err;
        return false;
    };
    // O_NONBLOCK: whatever the name has become meanwhile, the open does not wait.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail(errno);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return fail(err);
    }
    const CFileIdentity folder = IdentityOf(st);
    // The path is looked up again: a folder on it swapped for a link since
    // it was listed would lead out of the tree.
    if (listed && listed->identified && listed->identity != folder) {
        swapped = true;
        close(fd);
        return true;
    }
    if (!seen.insert({folder.volume, folder.index}).second) {
        close(fd);
        return true;
    }
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int err = errno;
        close(fd);
        return fail(err);
    }
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        // The entry's own type spares a stat for the files that are no JPEG
        // files; a link, or a file system that does not tell, is looked at
        // and through.
        unsigned char type = entry->d_type;
        bool link = type == DT_LNK;
        if (type == DT_REG && !IsJpegName(name))
            continue;
        // What is taken is identified as listed (a link: its target), so
        // that the folder or file opened later can be told from another
        // put on its path since.
        struct stat target;
        if (type != DT_LNK) {
            if (fstatat(dirfd(dir), name, &target, AT_SYMLINK_NOFOLLOW) != 0)
                continue;  // gone meanwhile
            link = S_ISLNK(target.st_mode);
            type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (link) {
            if (fstatat(dirfd(dir), name, &target, 0) != 0)
                continue;  // a dangling link
            type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        Entry taken;
        taken.name = name;
        taken.link = link;
        taken.identified = true;
        taken.identity = IdentityOf(target);
        if (type == DT_DIR) {
            taken.folder = true;
            entries.push_back(std::move(taken));
        } else if (type == DT_REG && IsJpegName(name)) {
            entries.push_back(std::move(taken));
        }
    }
    closedir(dir);
    return true;
}

}  // namespace listing

}  // namespace platform
