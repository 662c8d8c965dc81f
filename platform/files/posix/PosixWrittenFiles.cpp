// Flushing what a run wrote on POSIX: the few files a small run wrote each
// flushed by itself, which waits for nothing else; a large run's one syncfs
// per file system written, which costs one flush per file system instead
// of one per file.
#include "platform/files/WrittenFiles.h"
#include "platform/files/posix/PosixErrorCause.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

platform::FlushedHook& FlushedHookRef()
{
    static platform::FlushedHook hook;
    return hook;
}

// The flush just made, for the tests that watch it.
void Flushed(long error)
{
    if (FlushedHookRef())
        FlushedHookRef()(error);
}

// A descriptor of its own of the file just written, or -1: one shared with
// the written file would hold that file's lock until the end of the run.
int OwnDescriptor(CFile& file, bool sameFile)
{
    int own = open(file.GetFilePath().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st;
    if (own >= 0
        && (fstat(own, &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != file.GetIdentity().volume
            || (sameFile && static_cast<std::uint64_t>(st.st_ino) != file.GetIdentity().index))) {
        close(own);
        own = -1;
    }
    return own;
}

}  // namespace

void platform::SetFlushedHook(FlushedHook hook) { FlushedHookRef() = std::move(hook); }

CWrittenFiles::~CWrittenFiles()
{
    for (const auto& volume : m_volumes)
        if (volume.second >= 0)
            close(volume.second);
    for (const int fd : m_files)
        close(fd);
}

void CWrittenFiles::Add(CFile& file)
{
    const int fd = static_cast<int>(file.m_hFile);
    if (fd < 0)
        return;
    const std::uint64_t volume = file.GetIdentity().volume;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_many) {
        if (m_files.size() < kFilesFlushedEach) {
            const int own = OwnDescriptor(file, true);
            if (own >= 0) {
                m_files.push_back(own);
            } else {
                // The name is gone or is another file's now: this file
                // alone is flushed, at once.
                if (fsync(fd) != 0 && m_error == 0)
                    m_error = errno;
                return;
            }
        } else {
            m_many = true;
            for (const int kept : m_files)
                close(kept);
            m_files.clear();
        }
    }
    if (m_volumes.count(volume))
        return;
    const int own = OwnDescriptor(file, false);
    if (own < 0) {
        // The name is gone or is another file's now: this file alone is
        // flushed, at once.
        if (fsync(fd) != 0 && m_error == 0)
            m_error = errno;
        return;
    }
    m_volumes[volume] = own;
}

void CWrittenFiles::Flush()
{
    long error = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const int fd : m_files) {
            const long synced = fdatasync(fd) != 0 ? errno : 0;
            if (synced != 0 && m_error == 0)
                m_error = synced;
            Flushed(synced);
            close(fd);
        }
        for (const auto& volume : m_volumes) {
            if (m_many) {
                const long synced = syncfs(volume.second) != 0 ? errno : 0;
                if (synced != 0 && m_error == 0)
                    m_error = synced;
                Flushed(synced);
            }
            close(volume.second);
        }
        m_files.clear();
        m_volumes.clear();
        m_many = false;
        error = m_error;
        m_error = 0;
    }
    if (error != 0)
        throw CFileException(platform::posix::CauseFromErrno(static_cast<int>(error)), error, std::string());
}
