#include "engine/JournalFile.h"

namespace engine {

CJournal::CJournal(const char* path, const JournalHeader& header) : m_file(path)
{
    const std::string line = JournalHeaderLine(header);
    if (!m_file.EndsAtLine())
        m_file.Append("\n", 1);
    m_file.Append(line.data(), line.size());
}

void CJournal::Record(const JournalRecord& record)
{
    const std::string line = JournalRecordLine(record);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_error)
        std::rethrow_exception(m_error);
    m_pending += line;
    const std::uint64_t mine = ++m_queued;
    while (m_durable < mine && !m_error) {
        if (m_flushing) {
            m_done.wait(lock);
            continue;
        }
        // This thread writes what has gathered, its own record among it,
        // while later ones gather for the next flush.
        m_flushing = true;
        std::string batch;
        batch.swap(m_pending);
        const std::uint64_t upTo = m_queued;
        lock.unlock();
        std::exception_ptr error;
        try {
            m_file.Append(batch.data(), batch.size());
            m_file.Sync();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        m_flushing = false;
        if (error) {
            m_error = error;
        } else {
            m_durable = upTo;
        }
        m_done.notify_all();
    }
    if (m_durable < mine)
        std::rethrow_exception(m_error);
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
