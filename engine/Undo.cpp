/*
 * Puts one file's fields back to the bytes they held before a run, working from that run's journal
 * record. Fields are all read and compared before anything is written, so a mismatch in the last
 * one still leaves the file untouched. Those that need restoring go to WriteProtected in one call,
 * and exceptions on the way end up in the report.
 */
#include "engine/Undo.h"
#include "engine/ProtectedWrite.h"

#include "platform/files/File.h"

#include <cstring>
#include <vector>

UndoReport UndoRecord(const engine::JournalRecord& record, const UndoOptions& options) noexcept
{
    UndoReport report;
    try {
        CFile file(record.path.c_str(), CFile::modeReadWrite);
        const CFileStatus now = file.GetStatus();
        if (now.identity != record.measured.identity || now.length != record.measured.length) {
            report.outcome = UndoOutcome::Changed;
            report.anotherFile = true;
            return report;
        }
        // Each field holding what the run wrote gets its old bytes back; one
        // holding them already (a run stopped between its two values) is
        // left; any other bytes are another program's, and nothing is written.
        std::vector<FilePatch> patches;
        for (unsigned k = 0; k < record.count; ++k) {
            const engine::JournalValue& value = record.values[k];
            // Four bytes is the room there is, so value.n must not exceed 4. A short read means
            // the file ends inside the field.
            unsigned char held[4] = {};
            if (file.ReadAt(value.offset, held, value.n) != value.n) {
                report.outcome = UndoOutcome::Changed;
                return report;
            }
            // Tested before the written bytes, so a value whose old and written bytes are equal
            // needs no patch. With two values and only the first written, one patch results.
            if (std::memcmp(held, value.old, value.n) == 0)
                continue;
            if (std::memcmp(held, value.written, value.n) != 0) {
                report.outcome = UndoOutcome::Changed;
                return report;
            }
            FilePatch patch;
            patch.at = value.offset;
            patch.expected.assign(value.written, value.written + value.n);
            patch.bytes.assign(value.old, value.old + value.n);
            patches.push_back(std::move(patch));
        }
        if (patches.empty()) {
            report.outcome = UndoOutcome::AsBefore;
            file.Close();
            return report;
        }
        ProtectedWriteOptions write;
        // Unheld, the fields are read again after the write: another
        // program's bytes there mean what was put back goes out again.
        write.stillTheSame = [&](CFile& open) {
            for (const FilePatch& patch : patches) {
                std::vector<unsigned char> there(patch.bytes.size());
                if (open.ReadAt(patch.at, there.data(), there.size()) != there.size() || there != patch.bytes)
                    return false;
            }
            return true;
        };
        if (options.journal)
            write.beforeFirstWrite = [&] { options.journal->Record(RecordOf(file.GetFilePath(), now, patches)); };
        try {
            WriteProtected(file, now, patches, write);
        } catch (const CFileException& e) {
            // Only this cause becomes Changed; others go on to the outer handler and are reported
            // as Failed.
            if (e.m_cause != CFileException::changedSinceMeasured)
                throw;
            report.outcome = UndoOutcome::Changed;
            return report;
        }
        // After the write, which would itself move the time.
        if (options.keepModified)
            file.SetModified(record.measured.modified);
        if (options.written)
            options.written->Add(file);
        // Closed before the outcome is set, so that an exception from Close is reported as Failed,
        // not Undone.
        file.Close();
        report.outcome = UndoOutcome::Undone;
    } catch (...) {
        report.failure = CurrentFailure();
        report.outcome = UndoOutcome::Failed;
    }
    return report;
}
