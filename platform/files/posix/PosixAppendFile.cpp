// CAppendFile on POSIX: O_APPEND, and fdatasync for the disk.
#include "platform/files/AppendFile.h"
#include "platform/files/posix/PosixErrorCause.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Throw(int err, const std::string& path)
{
    throw CFileException(platform::posix::CauseFromErrno(err), err, path);
}

}  // namespace

CAppendFile::CAppendFile(const char* path) : m_hFile(-1), m_strFilePath(path)
{
    // O_APPEND puts each write at the file's end as it is at that moment. O_NONBLOCK keeps a FIFO
    // without a reader from hanging the open, which fails with ENXIO instead.
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0)
        Throw(errno, m_strFilePath);
    m_hFile = fd;
    struct stat st;
    if (fstat(fd, &st) != 0)
        Throw(errno, m_strFilePath);
    if (!S_ISREG(st.st_mode))
        Throw(EINVAL, m_strFilePath);
    if (st.st_size > 0) {
        // The last byte, through a descriptor of its own: this one only writes.
        const int reader = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        char last = 0;
        if (reader < 0)
            Throw(errno, m_strFilePath);
        const ssize_t n = pread(reader, &last, 1, st.st_size - 1);
        close(reader);
        // A read that fails or delivers nothing counts as not ending at a line.
        m_endsAtLine = n == 1 && last == '\n';
    }
}

CAppendFile::~CAppendFile()
{
    if (m_hFile >= 0)
        close(static_cast<int>(m_hFile));
}

void CAppendFile::Append(const void* data, std::size_t count)
{
    const char* p = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t n = write(static_cast<int>(m_hFile), p, count);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing yet gives no error is reported as a full disk, since trying
        // again could loop for ever.
        if (n <= 0)
            Throw(n < 0 ? errno : ENOSPC, m_strFilePath);
        p += n;
        count -= static_cast<std::size_t>(n);
    }
    // With count 0, p has not moved and p[-1] would lie before the data.
    if (static_cast<const char*>(data) != p)
        m_endsAtLine = p[-1] == '\n';
}

void CAppendFile::Sync()
{
    // Append may leave its bytes in the system's cache; fdatasync waits until they and the new
    // length are written out.
    if (fdatasync(static_cast<int>(m_hFile)) != 0)
        Throw(errno, m_strFilePath);
}
