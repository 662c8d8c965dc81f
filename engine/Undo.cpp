#include "engine/Undo.h"
#include "engine/ValueWrite.h"

#include "platform/files/File.h"

#include <cstring>

UndoReport UndoRecord(const engine::JournalRecord& record, const UndoOptions& options) noexcept
{
    UndoReport report;
    try {
        CFile file(record.path.c_str(), CFile::modeReadWrite);
        const CFileStatus& now = file.GetStatus();
        if (now.identity != record.measured.identity || now.length != record.measured.length) {
            report.outcome = UndoOutcome::Changed;
            report.anotherFile = true;
            return report;
        }
        engine::ValueEdit edits[2];
        unsigned count = 0;
        for (unsigned k = 0; k < record.count; ++k) {
            const engine::JournalValue& value = record.values[k];
            unsigned char held[4] = {};
            if (file.ReadAt(value.offset, held, value.n) != value.n) {
                report.outcome = UndoOutcome::Changed;
                return report;
            }
            if (std::memcmp(held, value.old, value.n) == 0)
                continue;  // back already (a run stopped between the two values)
            if (std::memcmp(held, value.written, value.n) != 0) {
                report.outcome = UndoOutcome::Changed;
                return report;
            }
            engine::ValueEdit& edit = edits[count++];
            edit.checkAt = edit.at = value.offset;
            edit.checkLength = edit.n = value.n;
            std::memcpy(edit.expected, value.written, value.n);
            std::memcpy(edit.value, value.old, value.n);
        }
        if (count == 0) {
            report.outcome = UndoOutcome::AsBefore;
            file.Close();
            return report;
        }
        engine::ReplaceValues(file, record.path.c_str(), edits, count, options.journal);
        if (options.keepModified)
            file.SetModified(record.measured.modified);
        if (options.written)
            options.written->Add(file);
        file.Close();
        report.outcome = UndoOutcome::Undone;
    } catch (...) {
        report.failure = CurrentFailure();
        report.outcome = UndoOutcome::Failed;
    }
    return report;
}
