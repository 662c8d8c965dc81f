// A run's journal on disk: opened (or created) before the run, a header line
// at its end, then each file's record, on the disk before that file's first
// value is written. A thread of its own writes and flushes what has gathered
// while the last flush went on (group commit): the files in flight share
// one flush. A file waiting for its record holds no worker: its then runs
// on the worker that handed it in, between that worker's next files, so
// that the write is made where the file was opened and measured.
#pragma once

#include "engine/Journal.h"
#include "platform/files/AppendFile.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

class CJournal final : public WriteAhead {
public:
    // Records a thread may have waiting, at most, unless fewer are asked
    // for: one more runs that thread's thens first. Each stands for a file
    // held open until its record is on the disk.
    static constexpr std::size_t kMostWaiting = 16;

    // Opens path and appends the header; a journal left by a run cut in the
    // middle of a line gets a line end first. Throws CFileException, or
    // std::system_error when no thread can be had. threadStart runs first
    // on the journal's thread. mostWaiting: for each thread.
    CJournal(const char* path, const JournalHeader& header, const std::function<void()>& threadStart = {},
             std::size_t mostWaiting = kMostWaiting);
    // Runs the calling thread's thens, and waits for every other's (each
    // thread that handed records in runs RunAll before).
    ~CJournal() override;
    CJournal(const CJournal&) = delete;
    CJournal& operator=(const CJournal&) = delete;

    // Returns once the record is on the disk. After a failure to write or
    // flush, this call and every later one throw that failure: no file is
    // written without its record.
    void Record(const JournalRecord& record) override;
    // After a failure, then runs at once with it.
    void RecordThen(const JournalRecord& record, Then then) override;
    void RunDue() override;
    void RunAll() override;

    bool Failed() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_error != nullptr;
    }
    // Throws the failure, when there was one.
    void RethrowFailure();
    const std::string& GetFilePath() const { return m_file.GetFilePath(); }

private:
    struct Waiting;
    std::deque<Waiting>* MineLocked(bool make);
    void Commit();
    // Runs the calling thread's thens that are due; wait: until at least
    // the first of them is.
    void RunMine(bool wait);

    CAppendFile m_file;
    mutable std::mutex m_mutex;
    std::condition_variable m_work;     // the journal's thread waits for records
    std::condition_variable m_flushed;  // threads wait for their records
    std::string m_pending;              // records not yet written
    std::uint64_t m_next = 0;           // the number the next record gets
    std::uint64_t m_onDisk = 0;         // records numbered below are on the disk
    std::uint64_t m_failedFrom = UINT64_MAX;  // records from this one on cannot be
    std::size_t m_unfinished = 0;       // records handed in whose then has not run
    std::condition_variable m_finished;  // the destructor waits for the thens
    std::size_t m_mostWaiting;
    bool m_closing = false;
    std::exception_ptr m_error;         // the first failure
    // Each thread's waiting records, in order.
    std::vector<std::pair<std::thread::id, std::unique_ptr<std::deque<Waiting>>>> m_lists;
    std::thread m_thread;               // last: started once all above is made
};

}  // namespace engine
