// Putting one file back as a journal's record says it was: when it is still
// the same file (device, inode and length) and each value field holds the
// bytes written or the old ones already, the old bytes go back through the
// correction's own protected write. A file changed since is never written.
#pragma once

#include "engine/Failure.h"
#include "engine/Journal.h"
#include "platform/files/WrittenFiles.h"

#include <cstdint>

enum class UndoOutcome : std::uint8_t {
    Undone,    // the old bytes went back
    AsBefore,  // every value field held its old bytes already
    Changed,   // another file at the path, or a value field with other bytes: not written
    Failed,    // a file error (the file gone, held, unwritable), or the journal
};

struct UndoReport {
    UndoOutcome outcome = UndoOutcome::Failed;
    bool anotherFile = false;  // Changed: the path names another file, or one of another length
    Failure failure;           // Failed
};

struct UndoOptions {
    bool keepModified = false;  // put back the modification time the record holds
    CWrittenFiles* written = nullptr;
    engine::WriteAhead* journal = nullptr;  // the undo's own journal, so that it can be undone
};

UndoReport UndoRecord(const engine::JournalRecord& record, const UndoOptions& options) noexcept;
