// Flushing what a run wrote on Windows: FlushFileBuffers on each written file
// while its handle is still open. Flushing a whole volume needs
// administrator rights, and a file cannot be opened again at the end
// without racing other programs for it.
#include "platform/files/WrittenFiles.h"
#include "platform/files/win32/Win32ErrorCause.h"
#include "platform/files/win32/Win32Text.h"

namespace {

platform::FlushedHook& FlushedHookRef()
{
    static platform::FlushedHook hook;
    return hook;
}

}  // namespace

void platform::SetFlushedHook(FlushedHook hook) { FlushedHookRef() = std::move(hook); }

CWrittenFiles::~CWrittenFiles() = default;

void CWrittenFiles::Add(CFile& file)
{
    if (file.m_hFile == -1)
        return;
    const bool flushed = FlushFileBuffers(reinterpret_cast<HANDLE>(file.m_hFile)) != 0;
    const DWORD error = flushed ? NO_ERROR : GetLastError();
    if (FlushedHookRef())
        FlushedHookRef()(static_cast<long>(error));
    if (flushed)
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_error == 0)
        m_error = static_cast<long>(error);
}

void CWrittenFiles::Flush()
{
    long error = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        error = m_error;
        m_error = 0;
    }
    if (error != 0)
        throw CFileException(platform::win32::CauseFromError(static_cast<unsigned long>(error)), error,
                             std::string());
}
