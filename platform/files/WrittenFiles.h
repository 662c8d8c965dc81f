// What a run wrote, brought to the disk before the run reports success: a
// power cut after "corrected" must not take the correction back.
#pragma once

#include "platform/files/File.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

class CWrittenFiles {
public:
    CWrittenFiles() = default;
    ~CWrittenFiles();
    CWrittenFiles(const CWrittenFiles&) = delete;
    CWrittenFiles& operator=(const CWrittenFiles&) = delete;

    // A file that has just been written, still open. Safe on any thread.
    // POSIX notes its file system, once; Windows flushes the file now, while
    // its handle is open.
    void Add(CFile& file);
    // Brings what was added to the disk: one syncfs per file system on
    // Linux. Throws CFileException (the system's error, no file name) when
    // that failed; either way nothing is held afterwards.
    void Flush();
    // Whether Flush has work to do that may take a while (file systems to
    // sync).
    bool Pending()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return !m_volumes.empty();
    }

private:
    std::mutex m_mutex;
    std::map<std::uint64_t, int> m_volumes;  // file system -> a descriptor on it (POSIX)
    long m_error = 0;                        // the first error met
};

namespace platform {

// Test seam: runs after each file system's flush (Linux: syncfs) with the
// system's answer, 0 for success. Test-only: the programs never set it.
using FlushedHook = std::function<void(long error)>;
void SetFlushedHook(FlushedHook hook);

}  // namespace platform
