// CFile on POSIX. Windows opens these files without sharing; here an
// exclusive, non-blocking flock stands in for that, held while the file is
// open, so two openers (in this process or another one that locks) exclude
// each other and the second fails with a sharing violation.
#include "platform/files/File.h"
#include "platform/files/Paths.h"
#include "platform/files/posix/PosixErrorCause.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform::posix {

int CauseFromErrno(int err)
{
    switch (err) {
    case ENOENT:
    case EBADF:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return CFileException::badPath;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return CFileException::accessDenied;
    case ENXIO:
    case ENODEV:
        return CFileException::invalidFile;
    case EIO:
        return CFileException::hardIO;
    case EWOULDBLOCK:
        return CFileException::sharingViolation;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return CFileException::diskFull;
    default:
        return CFileException::genericException;
    }
}

}  // namespace platform::posix

namespace {

using platform::posix::CauseFromErrno;

[[noreturn]] void Throw(int err, const std::string& name)
{
    throw CFileException(CauseFromErrno(err), err, name);
}

[[noreturn]] void ThrowCause(int cause, int err, const std::string& name)
{
    throw CFileException(cause, err, name);
}

// A missing file whose folder is missing too is a bad path, not a missing file.
int OpenCause(int err, const char* path)
{
    // An open that finds no device behind the name was given a socket or a
    // device node: no file of data.
    if (err == ENXIO || err == ENODEV)
        return CFileException::notRegularFile;
    if (err != ENOENT)
        return CauseFromErrno(err);
    std::string folder(path);
    const std::size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos)
        return CFileException::fileNotFound;
    folder.erase(slash == 0 ? 1 : slash);
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? CFileException::fileNotFound
                                                                  : CFileException::badPath;
}

int Fd(intptr_t h) { return static_cast<int>(h); }

// A write at or past a file-size limit (ulimit -f) raises SIGXFSZ, whose
// default action ends the process mid-write. Ignored, the write fails with
// EFBIG instead and is reported like a full disk. A handler the program set
// itself is left alone.
void KeepFileSizeLimitFromKilling()
{
    struct sigaction current;
    if (sigaction(SIGXFSZ, nullptr, &current) != 0)
        return;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)
        return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

// Writes count bytes at offset; returns how many were written and, when that
// is fewer, the error in err.
std::size_t WriteAt(int fd, std::uint64_t offset, const unsigned char* in, std::size_t count, int& err)
{
    std::size_t done = 0;
    err = 0;
    while (done < count) {
        const ssize_t n = pwrite(fd, in + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        if (n == 0) {
            err = ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace

CFile::CFile(const char* path, unsigned flags) : m_hFile(-1), m_strFilePath(platform::FullPath(path))
{
    platform::RunBeforeOpenHook(path, flags);
    if (flags & modeReadWrite)
        KeepFileSizeLimitFromKilling();
    const int access = (flags & modeReadWrite) ? O_RDWR : O_RDONLY;
    // O_NONBLOCK keeps a FIFO from hanging the open; it is cleared below.
    // Reading leaves the access time alone where the system lets us (the
    // file's owner, or root), so that measuring a file changes none of it.
    const int common = access | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int noAtime = (flags & modeReadWrite) ? 0 : O_NOATIME;
    int fd = open(path, common | noAtime);
    if (fd < 0 && errno == EPERM && noAtime) {
        noAtime = 0;
        fd = open(path, common);
    }
    if (fd < 0) {
        const int err = errno;
        ThrowCause(OpenCause(err, path), err, path);
    }

    // Only the fields used (the change time comes with the attributes the
    // modification time does): a network file system's client can then answer
    // from its cache, where the access time that every read makes stale
    // would cost a round trip to the server.
    struct statx st;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME, &st) != 0) {
        const int err = errno;
        close(fd);
        Throw(err, path);
    }
    if (!S_ISREG(st.stx_mode)) {
        close(fd);
        ThrowCause(S_ISDIR(st.stx_mode) ? CFileException::accessDenied : CFileException::notRegularFile,
                   S_ISDIR(st.stx_mode) ? EISDIR : ENXIO, path);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        if (err == EWOULDBLOCK)
            ThrowCause(CFileException::sharingViolation, err, path);
        Throw(err, path);
    }
    fcntl(fd, F_SETFL, noAtime);  // the status flags as opened, less O_NONBLOCK
    m_hFile = fd;
    m_status.length = st.stx_size;
    m_status.identity.volume = static_cast<std::uint64_t>(makedev(st.stx_dev_major, st.stx_dev_minor));
    m_status.identity.index = st.stx_ino;
    m_status.modified = static_cast<std::int64_t>(st.stx_mtime.tv_sec) * 1000000000 + st.stx_mtime.tv_nsec;
    m_status.changed = static_cast<std::int64_t>(st.stx_ctime.tv_sec) * 1000000000 + st.stx_ctime.tv_nsec;
}

CFile::~CFile()
{
    if (m_hFile >= 0)
        close(Fd(m_hFile));  // closing releases the lock
}

std::uint64_t CFile::GetLength() const
{
    struct stat st;
    if (m_hFile < 0)
        ThrowCause(CFileException::fileNotFound, EBADF, m_strFilePath);
    if (fstat(Fd(m_hFile), &st) != 0)
        Throw(errno, m_strFilePath);
    return static_cast<std::uint64_t>(st.st_size);
}

std::size_t CFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count)
{
    if (m_hFile < 0)
        ThrowCause(CFileException::fileNotFound, EBADF, m_strFilePath);
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (offset + done > static_cast<std::uint64_t>(LLONG_MAX))
            break;
        const std::size_t chunk = count - done < (1u << 30) ? count - done : (1u << 30);
        const ssize_t n = pread(Fd(m_hFile), out + done, chunk, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Throw(errno, m_strFilePath);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void CFile::Overwrite(std::uint64_t offset, const void* data, std::size_t count)
{
    if (m_hFile < 0)
        ThrowCause(CFileException::fileNotFound, EBADF, m_strFilePath);
    struct stat st;
    if (fstat(Fd(m_hFile), &st) != 0)
        Throw(errno, m_strFilePath);
    const auto length = static_cast<std::uint64_t>(st.st_size);
    if (offset > length || count > length - offset)
        ThrowCause(CFileException::endOfFile, 0, m_strFilePath);

    // What is there now is what a failed write must leave.
    std::string old(count, '\0');
    if (ReadAt(offset, old.data(), count) != count)
        ThrowCause(CFileException::endOfFile, 0, m_strFilePath);
    Replace(offset, data, old.data(), count);
}

void CFile::Replace(std::uint64_t offset, const void* data, const void* old, std::size_t count)
{
    if (m_hFile < 0)
        ThrowCause(CFileException::fileNotFound, EBADF, m_strFilePath);
    if (offset > m_status.length || count > m_status.length - offset)
        ThrowCause(CFileException::endOfFile, 0, m_strFilePath);
    int err = 0;
    const std::size_t done = WriteAt(Fd(m_hFile), offset, static_cast<const unsigned char*>(data), count, err);
    if (done == count)
        return;
    // Those bytes went to places that already hold data, so putting them back
    // needs no new space; should it fail all the same, the first error stands.
    int ignored = 0;
    WriteAt(Fd(m_hFile), offset, static_cast<const unsigned char*>(old), done, ignored);
    Throw(err, m_strFilePath);
}

void CFile::SetModified(std::int64_t modified)
{
    if (m_hFile < 0)
        ThrowCause(CFileException::fileNotFound, EBADF, m_strFilePath);
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // the access time stays
    times[1].tv_sec = static_cast<time_t>(modified / 1000000000);
    times[1].tv_nsec = static_cast<long>(modified % 1000000000);
    if (times[1].tv_nsec < 0) {
        times[1].tv_nsec += 1000000000;
        --times[1].tv_sec;
    }
    if (futimens(Fd(m_hFile), times) != 0)
        Throw(errno, m_strFilePath);
}

bool CFile::HoldAgainstWriters()
{
    if (m_hFile < 0)
        return false;
    // The lease-break notice comes as SIGURG, which is ignored unless
    // handled: the hold is let go of within moments anyway, and the default
    // notice (SIGIO) would end the program.
    return fcntl(Fd(m_hFile), F_SETSIG, SIGURG) == 0 && fcntl(Fd(m_hFile), F_SETLEASE, F_WRLCK) == 0;
}

void CFile::LetWritersIn()
{
    if (m_hFile >= 0)
        fcntl(Fd(m_hFile), F_SETLEASE, F_UNLCK);
}

CFileStatus CFile::QueryStatus() const
{
    if (m_hFile < 0)
        ThrowCause(CFileException::fileNotFound, EBADF, m_strFilePath);
    struct statx st;
    if (statx(Fd(m_hFile), "", AT_EMPTY_PATH, STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME, &st) != 0)
        Throw(errno, m_strFilePath);
    CFileStatus status;
    status.length = st.stx_size;
    status.identity.volume = static_cast<std::uint64_t>(makedev(st.stx_dev_major, st.stx_dev_minor));
    status.identity.index = st.stx_ino;
    status.modified = static_cast<std::int64_t>(st.stx_mtime.tv_sec) * 1000000000 + st.stx_mtime.tv_nsec;
    status.changed = static_cast<std::int64_t>(st.stx_ctime.tv_sec) * 1000000000 + st.stx_ctime.tv_nsec;
    return status;
}

void CFile::CutTo(std::uint64_t length)
{
    if (m_hFile < 0)
        ThrowCause(CFileException::fileNotFound, EBADF, m_strFilePath);
    if (ftruncate(Fd(m_hFile), static_cast<off_t>(length)) != 0)
        Throw(errno, m_strFilePath);
}

void CFile::Close()
{
    if (m_hFile < 0)
        return;
    const int fd = Fd(m_hFile);
    m_hFile = -1;
    if (close(fd) != 0 && errno != EINTR)
        Throw(errno, m_strFilePath);
}

void CFile::CloseForReopen()
{
    if (m_hFile >= 0)
        flock(Fd(m_hFile), LOCK_UN);  // should it fail, the close below still lets go
    Close();
}
