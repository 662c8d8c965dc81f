// The journal of one of the dialog's corrections, in the user's state
// folder (platform/files/StateFolder.h), written as the command line's
// --journal writes it: each file's record on the disk before its first
// value. It is made at the first file the run writes, so that a run that
// writes nothing leaves none; one that cannot be made or written fails the
// file in hand, and every later one, unwritten.
#pragma once

#include "engine/Failure.h"
#include "engine/JournalFile.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CRunJournal final : public engine::WriteAhead {
public:
    // folder: where the journal goes (empty: the system names none);
    // startMicros: the run's start, microseconds since 1970, which names it.
    CRunJournal(std::string folder, std::int64_t startMicros);

    void Record(const engine::JournalRecord& record) override;

    // Whether a record could not be written (or the journal made): the run
    // then ended, and this failure is why.
    bool Failed() const;
    Failure GetFailure() const;

private:
    std::string m_folder;
    std::int64_t m_startMicros;
    mutable std::mutex m_mutex;
    std::unique_ptr<engine::CJournal> m_pJournal;
    Failure m_failure;
};

// Whether corrections keep a journal: always, but in tests of a file's own
// write faults, where a file size limit would stop the journal first.
void SetRunJournalsKept(bool keep);
bool RunJournalsKept();

// Journals are kept this long from their run's start.
constexpr int kJournalDays = 30;
// Removes the journals older than that at nowMicros; failures are passed over.
void RemoveOldJournals(std::int64_t nowMicros);

// Now, in microseconds since 1970: a run's start.
std::int64_t RunStartMicros();
// The dialog's header line: the program, its version and the run's start.
engine::JournalHeader DialogJournalHeader(std::int64_t startMicros);
