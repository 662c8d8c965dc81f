#include "commands/UndoPass.h"

#include "engine/Journal.h"
#include "platform/Ui.h"
#include "platform/files/WrittenFiles.h"

#include <thread>

namespace {

// How long the dialog's thread waits for the worker between looks at the window's events.
constexpr int kPumpMs = 30;

}  // namespace

CUndoPass::CUndoPass(std::string journalPath) : m_path(std::move(journalPath)) {}

void CUndoPass::WaitBetweenFiles()
{
    const std::lock_guard<std::mutex> lock(m_inFile);
}

UndoTally CUndoPass::Run()
{
    UndoTally tally;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            Work(tally);
        } catch (...) {
            if (!tally.failure)
                tally.failure = CurrentFailure();
        }
        done = true;
    });
    while (!done)
        platform::PumpEvents(kPumpMs);
    worker.join();
    return tally;
}

void CUndoPass::Work(UndoTally& tally)
{
    // Declared first: what was written reaches the disk however this is left.
    CWrittenFiles written;
    UndoOptions options;
    options.written = &written;
    try {
        engine::CJournalReader reader(m_path.c_str());
        std::string text;
        engine::JournalRecord record;
        bool bLast = true;
        for (;;) {
            const engine::CJournalReader::Line line = reader.Previous(text);
            if (line == engine::CJournalReader::Line::End)
                break;
            const bool bWasLast = bLast;
            bLast = false;
            if (line == engine::CJournalReader::Line::Torn && bWasLast)
                continue;  // a record whose write was cut: its file was not written
            if (line != engine::CJournalReader::Line::Text) {
                ++tally.nUnreadable;
                continue;
            }
            const engine::JournalLine kind = engine::ParseJournalLine(text.data(), text.size(), record);
            if (kind == engine::JournalLine::Header)
                continue;
            if (kind == engine::JournalLine::Unreadable) {
                ++tally.nUnreadable;
                continue;
            }
            // The stop is asked for under the lock, so that a session's end
            // waiting between files sees no file started after it.
            const std::lock_guard<std::mutex> lock(m_inFile);
            if (m_stop) {
                tally.bStopped = true;
                break;
            }
            tally.items.push_back({record.path, UndoRecord(record, options)});
        }
    } catch (...) {
        tally.failure = CurrentFailure();
    }
    try {
        written.Flush();
    } catch (...) {
        if (!tally.failure)
            tally.failure = CurrentFailure();
    }
}
