/*
 * Gathers journal lines in one string under m_mutex, which the journal's thread swaps out, appends
 * and syncs as one batch. Records are numbered in the order they are gathered, so m_onDisk and
 * m_failedFrom are enough to tell a thread how its own fared. Each thread keeps its thens in a
 * list of its own and runs them itself, from RunDue, RunAll, Record or a RecordThen past the
 * limit. It must come back for them, since the destructor waits until m_unfinished is zero.
 */
#include "engine/JournalFile.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace engine {

struct CJournal::Waiting {
    std::uint64_t number;  // the record's place in the journal
    Then then;
};

CJournal::CJournal(const char* path, const JournalHeader& header, const std::function<void()>& threadStart,
                   std::size_t mostWaiting)
    : m_file(path), m_mostWaiting(std::max<std::size_t>(1, std::min(mostWaiting, kMostWaiting)))
{
    const std::string line = JournalHeaderLine(header);
    if (!m_file.EndsAtLine())
        m_file.Append("\n", 1);
    // Appended before the thread starts, so the header comes ahead of this run's records without a
    // lock.
    m_file.Append(line.data(), line.size());
    m_thread = std::thread([this, threadStart] {
        if (threadStart)
            threadStart();
        Commit();
    });
}

CJournal::~CJournal()
{
    // This thread's thens count in m_unfinished too: waiting below before running them would never
    // end.
    RunAll();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_finished.wait(lock, [&] { return m_unfinished == 0; });
        m_closing = true;
    }
    m_work.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CJournal::Record(const JournalRecord& record)
{
    bool finished = false;
    std::exception_ptr failure;
    RecordThen(record, [&](std::exception_ptr error, bool) {
        failure = error;
        finished = true;
    });
    // The lambda writes to locals, so this stays until it has run; older thens of this thread come
    // first.
    while (!finished)
        RunMine(true);
    if (failure)
        std::rethrow_exception(failure);
}

// The calling thread's list, made on its first record; with m_mutex held.
// Only that thread reads or changes the list itself.
std::deque<CJournal::Waiting>* CJournal::MineLocked(bool make)
{
    const std::thread::id self = std::this_thread::get_id();
    for (auto& list : m_lists)
        if (list.first == self)
            return list.second.get();
    if (!make)
        return nullptr;
    // The list lives on the heap, so the pointer handed out stays good when m_lists grows and
    // moves its pairs.
    m_lists.emplace_back(self, std::make_unique<std::deque<Waiting>>());
    return m_lists.back().second.get();
}

void CJournal::RecordThen(const JournalRecord& record, Then then)
{
    std::string line;
    line.reserve(512);  // a record of a typical path fits
    AppendJournalRecordLine(line, record);
    std::deque<Waiting>* own = nullptr;
    std::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        failure = m_error;
        if (!failure) {
            own = MineLocked(true);
            std::deque<Waiting>& mine = *own;
            mine.push_back(Waiting{m_next, std::move(then)});
            try {
                m_pending += line;
            } catch (...) {
                mine.pop_back();  // nothing handed in: the caller keeps the file
                throw;
            }
            ++m_next;
            ++m_unfinished;
            // Equal sizes mean nothing was pending before this line; otherwise an earlier record
            // already gave the signal.
            if (m_pending.size() == line.size())
                m_work.notify_one();  // the journal's thread may be asleep
        }
    }
    if (failure) {
        then(failure, true);
        return;
    }
    // With the limit at 16, the seventeenth record waits here until at least the oldest is
    // settled.
    if (own->size() > m_mostWaiting)
        RunMine(true);
}

void CJournal::RunDue() { RunMine(false); }

void CJournal::RunAll()
{
    const std::deque<Waiting>* mine = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        mine = MineLocked(false);
    }
    while (mine && !mine->empty())
        RunMine(true);
}

void CJournal::RunMine(bool wait)
{
    std::deque<Waiting>* own = nullptr;
    std::uint64_t onDisk = 0;
    std::uint64_t failedFrom = 0;
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        own = MineLocked(false);
        if (!own || own->empty())
            return;
        const std::deque<Waiting>& mine = *own;
        if (wait)
            m_flushed.wait(lock, [&] {
                return mine.front().number < m_onDisk || mine.front().number >= m_failedFrom;
            });
        onDisk = m_onDisk;
        failedFrom = m_failedFrom;
        error = m_error;
    }
    std::deque<Waiting>& mine = *own;
    // Numbers grow along the list, and a failure fails every record from
    // the first not on the disk: those due are the list's start.
    std::size_t n = 0;
    // With onDisk 5 and failedFrom 5, records 3 and 4 succeed and 5 gets the error.
    while (n < mine.size() && (mine[n].number < onDisk || mine[n].number >= failedFrom))
        ++n;
    for (std::size_t i = 0; i < n; ++i) {
        Waiting due = std::move(mine.front());
        mine.pop_front();
        try {
            due.then(due.number < onDisk ? nullptr : error, i + 1 == n);
        } catch (...) {
            // A then must not throw; one that does loses nothing here.
        }
    }
    if (n == 0)
        return;
    bool none = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Counted down after the thens, so the destructor cannot go on while one still runs.
        m_unfinished -= n;
        none = m_unfinished == 0;
    }
    if (none)
        m_finished.notify_all();
}

// Writes and flushes what has gathered; meanwhile the next records gather.
void CJournal::Commit()
{
    std::string batch;
    for (;;) {
        std::exception_ptr error;
        std::uint64_t end = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_work.wait(lock, [&] { return !m_pending.empty() || m_closing; });
            if (m_pending.empty())
                return;
            batch.clear();
            batch.swap(m_pending);
            // One past the batch's last record: with m_onDisk 4 and m_next 7, it holds 4, 5 and 6.
            end = m_next;
            error = m_error;
        }
        // Records gathered while a failing flush went on are taken but not written; their thens
        // get the first failure.
        if (!error) {
            try {
                m_file.Append(batch.data(), batch.size());
                m_file.Sync();
            } catch (...) {
                error = std::current_exception();
            }
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (error) {
                if (!m_error)
                    m_error = error;
                // m_onDisk no longer moves after a failure, so the whole failed batch and what
                // follows it count as failed.
                m_failedFrom = std::min(m_failedFrom, m_onDisk);
            } else {
                m_onDisk = end;
            }
        }
        m_flushed.notify_all();
    }
}

void CJournal::RethrowFailure()
{
    std::exception_ptr error;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        error = m_error;
    }
    if (error)
        std::rethrow_exception(error);
}

}  // namespace engine
