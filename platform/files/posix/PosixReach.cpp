// Each folder below the root opened from the one before it, refusing links,
// so that no link swapped in on the way is followed while it is looked at.
#include "platform/files/Reach.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes its descriptor on every return; -1 stands for none.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            close(fd);
    }
};

}  // namespace

Reach ReachUnder(const std::string& root, const std::string& path, CFileIdentity& identity)
{
    std::size_t start = root.size();
    if (path.compare(0, root.size(), root) != 0)
        return Reach::None;
    while (start < path.size() && path[start] == '/')
        ++start;
    // No slash was skipped, so the match counts only when root itself ends in one: root "/" and
    // path "/a" both give 1 here and go on.
    if (start == root.size() && !(root.size() && root.back() == '/'))
        return Reach::None;  // not below root: "/a/bc" under "/a/b"

    Fd dir;
    dir.fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0)
        return Reach::None;
    for (;;) {
        std::size_t end = path.find('/', start);
        const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The last name is looked at without being opened. A path ending in a slash leaves it
        // empty, which fstatat refuses, so the answer is None.
        if (end == std::string::npos) {
            struct stat st;
            if (fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return Reach::None;
            if (S_ISLNK(st.st_mode))
                return Reach::Link;
            if (!S_ISREG(st.st_mode))
                return Reach::None;
            identity.volume = static_cast<std::uint64_t>(st.st_dev);
            identity.index = static_cast<std::uint64_t>(st.st_ino);
            return Reach::File;
        }
        // An empty name, from a doubled slash, or "." stays in the folder already open.
        if (!name.empty() && name != ".") {
            Fd next;
            next.fd = openat(dir.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next.fd < 0) {
                // Kept before fstatat can overwrite errno. A plain file in mid-path gives ENOTDIR
                // as a link can, so a second look tells None from Link.
                const int err = errno;
                struct stat st;
                if ((err == ELOOP || err == ENOTDIR) && fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(st.st_mode))
                    return Reach::Link;
                return Reach::None;
            }
            // The folder just left passes to next, which closes it at the end of this block.
            std::swap(dir.fd, next.fd);
        }
        start = end + 1;
    }
}

}  // namespace platform
