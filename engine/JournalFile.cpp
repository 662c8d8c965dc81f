#include "engine/JournalFile.h"

#include <algorithm>
#include <condition_variable>
#include <vector>

namespace engine {

CJournal::CJournal(const char* path, const JournalHeader& header, const std::function<void()>& threadStart,
                   std::size_t mostWaiting)
    : m_file(path), m_mostWaiting(std::max<std::size_t>(1, std::min(mostWaiting, kMostWaiting)))
{
    const std::string line = JournalHeaderLine(header);
    if (!m_file.EndsAtLine())
        m_file.Append("\n", 1);
    m_file.Append(line.data(), line.size());
    m_thread = std::thread([this, threadStart] {
        if (threadStart)
            threadStart();
        Commit();
    });
}

CJournal::~CJournal()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
    }
    m_work.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CJournal::Record(const JournalRecord& record)
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::exception_ptr failure;
    RecordThen(record, [&](std::exception_ptr error, bool) {
        const std::lock_guard<std::mutex> lock(mutex);
        failure = error;
        finished = true;
        done.notify_all();  // under the lock: the waiter's frame holds done
    });
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return finished; });
    if (failure)
        std::rethrow_exception(failure);
}

void CJournal::RecordThen(const JournalRecord& record, Then then)
{
    // Each worker's line is made in a buffer it keeps: no allocation a file.
    thread_local std::string line;
    line.clear();
    AppendJournalRecordLine(line, record);
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_space.wait(lock, [&] { return m_unfinished < m_mostWaiting || m_error; });
        if (m_error) {
            failure = m_error;
        } else {
            m_pending += line;
            m_waiting.push_back(std::move(then));
            ++m_unfinished;
            m_work.notify_one();
            return;
        }
    }
    then(failure, true);
}

// Writes and flushes what has gathered, then runs its thens; meanwhile the
// next records gather.
void CJournal::Commit()
{
    std::string batch;
    std::deque<Then> thens;
    for (;;) {
        std::exception_ptr error;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_work.wait(lock, [&] { return !m_waiting.empty() || m_closing; });
            if (m_waiting.empty())
                return;
            batch.clear();
            batch.swap(m_pending);
            thens.swap(m_waiting);
            error = m_error;
        }
        if (!error) {
            try {
                m_file.Append(batch.data(), batch.size());
                m_file.Sync();
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (error) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_error)
                m_error = error;
        }
        const std::size_t n = thens.size();
        for (std::size_t i = 0; i < n; ++i) {
            try {
                thens[i](error, i + 1 == n);
            } catch (...) {
                // A then must not throw; one that does loses nothing here.
            }
        }
        thens.clear();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_unfinished -= n;
        }
        m_space.notify_all();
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
