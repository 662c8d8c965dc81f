#include "platform/files/Storage.h"

#include <sys/vfs.h>

#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

// statfs's f_type of the file systems whose requests go to a server or to a
// program (linux/magic.h and the file systems' own sources).
constexpr std::uint32_t kShareTypes[] = {
    0x6969,      // NFS
    0x517B,      // SMB (smbfs)
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2/3
    0x65735546,  // FUSE
    0x01021997,  // 9P (v9fs)
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x00C36400,  // Ceph
    0x73757245,  // Coda
    0x564C,      // NCP
    0x0BD00BD0,  // Lustre
    0x47504653,  // GPFS
};

}  // namespace

bool IsOnShare(const std::string& path)
{
    struct statfs info {};
    int rc;
    do
        rc = statfs(path.c_str(), &info);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return false;
    const auto type = static_cast<std::uint32_t>(info.f_type);
    for (const std::uint32_t share : kShareTypes)
        if (type == share)
            return true;
    return false;
}

}  // namespace platform
