// A run's journal on disk: opened (or created) before the run, a header line
// at its end, then each file's record, on the disk before that file's first
// value is written. A thread of its own writes and flushes what has gathered
// while the last flush went on (group commit): the files in flight share
// one flush, and a file waiting for its record holds no worker.
#pragma once

#include "engine/Journal.h"
#include "platform/files/AppendFile.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class CJournal final : public WriteAhead {
public:
    // Records waiting for the disk at most, unless fewer are asked for: a
    // caller with one more waits. Each stands for a file held open until its
    // record is on the disk.
    static constexpr std::size_t kMostWaiting = 128;

    // Opens path and appends the header; a journal left by a run cut in the
    // middle of a line gets a line end first. Throws CFileException, or
    // std::system_error when no thread can be had. threadStart runs first
    // on the journal's thread.
    CJournal(const char* path, const JournalHeader& header, const std::function<void()>& threadStart = {},
             std::size_t mostWaiting = kMostWaiting);
    // Waits for every record handed in and its then.
    ~CJournal() override;
    CJournal(const CJournal&) = delete;
    CJournal& operator=(const CJournal&) = delete;

    // Returns once the record is on the disk. After a failure to write or
    // flush, this call and every later one throw that failure: no file is
    // written without its record.
    void Record(const JournalRecord& record) override;
    // then runs on the journal's thread once the record is on the disk, or
    // at once on the caller's after a failure. Waits while kMostWaiting
    // records wait.
    void RecordThen(const JournalRecord& record, Then then) override;

    bool Failed() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_error != nullptr;
    }
    // Throws the failure, when there was one.
    void RethrowFailure();
    const std::string& GetFilePath() const { return m_file.GetFilePath(); }

private:
    void Commit();

    CAppendFile m_file;
    mutable std::mutex m_mutex;
    std::condition_variable m_work;   // the journal's thread waits for records
    std::condition_variable m_space;  // callers wait for room
    std::string m_pending;            // records not yet written
    std::deque<Then> m_waiting;       // their thens, in order
    std::size_t m_unfinished = 0;     // records handed in whose then has not run
    std::size_t m_mostWaiting;
    bool m_closing = false;
    std::exception_ptr m_error;       // the first failure
    std::thread m_thread;             // last: started once all above is made
};

}  // namespace engine
