// What a run wrote, brought to the disk before the run reports success: a
// power cut after "corrected" must not take the correction back.
#pragma once

#include "platform/files/File.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

class CWrittenFiles {
public:
    CWrittenFiles() = default;
    ~CWrittenFiles();
    CWrittenFiles(const CWrittenFiles&) = delete;
    CWrittenFiles& operator=(const CWrittenFiles&) = delete;

    // Up to this many files written, Flush brings each file to the disk
    // itself (POSIX); past it, each file system written at once. A syncfs
    // also waits for whatever other programs have written to that file
    // system (seconds, under a large copy), a file's own flush only for
    // that file: measured on ext4, one file's flush costs 1 to 4 ms, a
    // syncfs with nothing else pending 1 to 16 ms.
    static constexpr std::size_t kFilesFlushedEach = 32;

    // A file that has just been written, still open. Safe on any thread.
    // POSIX keeps a descriptor of it while no more than kFilesFlushedEach
    // were added, and notes its file system, once; Windows flushes the file
    // now, while its handle is open.
    void Add(CFile& file);
    // Brings what was added to the disk: each file, or past
    // kFilesFlushedEach one syncfs per file system, on Linux. Throws
    // CFileException (the system's error, no file name) when that failed;
    // either way nothing is held afterwards.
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
    std::vector<int> m_files;                // a descriptor of each file written, while few (POSIX)
    bool m_many = false;                     // more than kFilesFlushedEach: the file systems are synced
    long m_error = 0;                        // the first error met
};

namespace platform {

// Test seam: runs after each file system's flush (Linux: syncfs) with the
// system's answer, 0 for success. Test-only: the programs never set it.
using FlushedHook = std::function<void(long error)>;
void SetFlushedHook(FlushedHook hook);

}  // namespace platform
