/*
 * Makes a run's journal on the first record and passes each record on to it, keeping the first
 * failure so that every later call throws it again. One mutex guards the journal pointer and that
 * failure; the record itself is written with the mutex released. The free functions read the
 * clock, fill in the header and clear out old journals.
 */
#include "commands/RunJournal.h"

#include "platform/files/FileException.h"
#include "platform/files/StateFolder.h"
#include "res/version.h"

#include <atomic>
#include <cerrno>
#include <chrono>

CRunJournal::CRunJournal(std::string folder, std::int64_t startMicros)
    : m_folder(std::move(folder)), m_startMicros(startMicros)
{
}

void CRunJournal::Record(const engine::JournalRecord& record)
{
    engine::CJournal* journal = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failure)
            throw CFileException(m_failure.cause, m_failure.osError, m_failure.path);
        // Tested and made under the same lock, so two workers arriving together cannot make two
        // journals.
        if (!m_pJournal) {
            try {
                const std::string path = m_folder.empty() ? std::string()
                                                          : platform::FreeJournalPath(m_folder, m_startMicros);
                if (path.empty())
                    throw CFileException(CFileException::badPath, ENOENT, m_folder);
                m_pJournal = std::make_unique<engine::CJournal>(path.c_str(), DialogJournalHeader(m_startMicros));
            } catch (...) {
                m_failure = CurrentFailure();
                throw;
            }
        }
        // The bare pointer stays good after the unlock: once set, m_pJournal is not replaced while
        // this object lives.
        journal = m_pJournal.get();
    }
    // Outside the lock: the records of the files in flight share a flush.
    try {
        journal->Record(record);
    } catch (...) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Several unlocked writes can fail at once; the first to get here is kept.
        if (!m_failure)
            m_failure = CurrentFailure();
        throw;
    }
}

bool CRunJournal::Failed() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<bool>(m_failure);
}

Failure CRunJournal::GetFailure() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

namespace {

std::atomic<bool> g_journalsKept{true};

}  // namespace

void SetRunJournalsKept(bool keep) { g_journalsKept = keep; }
bool RunJournalsKept() { return g_journalsKept; }

void RemoveOldJournals(std::int64_t nowMicros)
{
    // The LL keeps the product in 64 bits: 30 days is 2,592,000,000,000 microseconds.
    constexpr std::int64_t kDayMicros = 86400LL * 1000000;
    platform::RemoveJournalsBefore(platform::JournalFolder(false), nowMicros - kJournalDays * kDayMicros);
}

std::int64_t RunStartMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

engine::JournalHeader DialogJournalHeader(std::int64_t startMicros)
{
    engine::JournalHeader header;
    header.program = "quorvale";
    // Adjacent literals join at compile time, so 1, 2 and 3 give "1.2.3".
    header.version = QUORVALE_STRINGIZE(QUORVALE_VERSION_MAJOR) "." QUORVALE_STRINGIZE(
        QUORVALE_VERSION_MINOR) "." QUORVALE_STRINGIZE(QUORVALE_VERSION_PATCH);
    header.time = startMicros;
    header.host = platform::HostName();
    return header;
}
