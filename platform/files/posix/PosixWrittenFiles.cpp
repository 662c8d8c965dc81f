// Flushing what a run wrote on POSIX: one descriptor kept per file system
// written, and syncfs on each at the end, which costs one flush per file
// system instead of one per file.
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

}  // namespace

void platform::SetFlushedHook(FlushedHook hook) { FlushedHookRef() = std::move(hook); }

CWrittenFiles::~CWrittenFiles()
{
    for (const auto& volume : m_volumes)
        if (volume.second >= 0)
            close(volume.second);
}

void CWrittenFiles::Add(CFile& file)
{
    const int fd = static_cast<int>(file.m_hFile);
    if (fd < 0)
        return;
    const std::uint64_t volume = file.GetIdentity().volume;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_volumes.count(volume))
        return;
    // A descriptor of its own: one shared with the written file would hold
    // that file's lock until the end of the run.
    int own = open(file.GetFilePath().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st;
    if (own >= 0 && (fstat(own, &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != volume)) {
        close(own);
        own = -1;
    }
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
        for (const auto& volume : m_volumes) {
            const long synced = syncfs(volume.second) != 0 ? errno : 0;
            if (synced != 0 && m_error == 0)
                m_error = synced;
            if (FlushedHookRef())
                FlushedHookRef()(synced);
            close(volume.second);
        }
        m_volumes.clear();
        error = m_error;
        m_error = 0;
    }
    if (error != 0)
        throw CFileException(platform::posix::CauseFromErrno(static_cast<int>(error)), error, std::string());
}
