// A run's journal on disk: opened (or created) before the run, a header line
// at its end, then each file's record, on the disk before that file's first
// value is written. Records that arrive together share one write and one
// flush (group commit): the threads in flight wait for the same flush.
#pragma once

#include "engine/Journal.h"
#include "platform/files/AppendFile.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>

namespace engine {

class CJournal final : public WriteAhead {
public:
    // Opens path and appends the header; a journal left by a run cut in the
    // middle of a line gets a line end first. Throws CFileException.
    CJournal(const char* path, const JournalHeader& header);

    // Returns once the record is on the disk. After a failure to write or
    // flush, this call and every later one throw that failure: no file is
    // written without its record.
    void Record(const JournalRecord& record) override;

    bool Failed() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_error != nullptr;
    }
    // Throws the failure, when there was one.
    void RethrowFailure();
    const std::string& GetFilePath() const { return m_file.GetFilePath(); }

private:
    CAppendFile m_file;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::string m_pending;          // records not yet written
    std::uint64_t m_queued = 0;     // records handed in
    std::uint64_t m_durable = 0;    // of them, on the disk
    bool m_flushing = false;        // a thread writes and flushes now
    std::exception_ptr m_error;     // the first failure
};

}  // namespace engine
