/*
 * Puts back the records of one or more journals, each read from its end, and turns whatever went
 * wrong on the way into messages and one exit status. RunUndo opens the journal to write first,
 * orders the journals to read, then takes one record at a time through UndoRecord, a count and an
 * output line. A stop request or a failed journal ends the work between two records. What was
 * written is then flushed, and only after that are the status and the closing messages settled.
 * Messages go to standard error, results to standard output.
 */
#include "cli/UndoRun.h"
#include "cli/Cli.h"
#include "cli/FileResult.h"
#include "cli/Format.h"
#include "cli/Output.h"
#include "cli/System.h"

#include "engine/Numbers.h"
#include "engine/Undo.h"
#include "platform/files/StateFolder.h"
#include "platform/files/WrittenFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

namespace cli {

namespace {

// The write's outcome is dropped: a message that cannot reach standard error has nowhere else to
// go.
void Say(const std::string& text)
{
    long ignored = 0;
    Write(Channel::Error, text.data(), text.size(), ignored);
}

const char* UndoWord(UndoOutcome outcome)
{
    switch (outcome) {
    case UndoOutcome::Undone: return "undone";
    case UndoOutcome::AsBefore: return "as before";
    case UndoOutcome::Changed: return "skipped";
    case UndoOutcome::Failed: break;
    }
    return "failed";
}

const char* UndoKey(UndoOutcome outcome)
{
    // The JSON word has no space in it; the other outcomes share the word of the plain line.
    return outcome == UndoOutcome::AsBefore ? "as-before" : UndoWord(outcome);
}

// Empty for a record undone or found as before, which UndoLine gives as null in JSON.
std::string Reason(const UndoReport& report)
{
    switch (report.outcome) {
    case UndoOutcome::Changed:
        return report.anotherFile ? "changed since the run: another file" : "changed since the run";
    case UndoOutcome::Failed: return FailureText(report.failure);
    default: return std::string();
    }
}

// As correct gives its lines: the outcome, the reason, the path.
std::string UndoLine(const std::string& path, const UndoReport& report, bool json)
{
    const std::string reason = Reason(report);
    if (json)
        return "{\"path\":" + JsonString(path) + ",\"outcome\":\"" + UndoKey(report.outcome) +
               "\",\"reason\":" + (reason.empty() ? std::string("null") : JsonString(reason)) + "}\n";
    std::string line = UndoWord(report.outcome);
    // Nine is the length of "as before", the longest word, so this pads and never cuts.
    line.resize(9, ' ');
    line += "   ";
    std::string middle = ShownText(reason);
    // Only widened, because resize alone would cut a longer reason: "changed since the run"
    // already has 21 characters.
    if (middle.size() < 20)
        middle.resize(20, ' ');
    return line + middle + "   " + ShownText(path) + "\n";
}

struct UndoCounts {
    std::uint64_t undone = 0;
    std::uint64_t asBefore = 0;
    std::uint64_t skipped = 0;
    std::uint64_t failed = 0;
};

std::string Summary(const UndoCounts& counts, double seconds)
{
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    return GroupDigits(counts.undone) + " undone, " + GroupDigits(counts.asBefore) + " as before, " +
           GroupDigits(counts.skipped) + " skipped, " + GroupDigits(counts.failed) + " failed in " + time + " s\n";
}

// The time of the last run a journal holds (its last header's), or empty.
std::string LastRunTime(const std::string& name)
{
    try {
        engine::CJournalReader reader(name.c_str());
        std::string text, time;
        engine::JournalRecord record;
        // Read from the end, the first header met is the last one written. Lines that are torn or
        // do not parse are passed over, and a journal without a header gives an empty time.
        for (;;) {
            const engine::CJournalReader::Line kind = reader.Previous(text);
            if (kind == engine::CJournalReader::Line::End)
                return std::string();
            if (kind == engine::CJournalReader::Line::Text
                && engine::ParseJournalLine(text.data(), text.size(), record, &time) == engine::JournalLine::Header)
                return time;
        }
    } catch (...) {
        return std::string();  // reported when it is read
    }
}

// The journals in the order their records are put back: the one whose last
// run started latest first (a journal appended to by several runs holds
// them in order); of runs started in the same microsecond, the one named
// last.
std::vector<std::string> NewestFirst(const std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, std::string>> timed;
    // Taken in reverse so that the stable sort leaves ties with the last named first: a and b with
    // equal times come out as b, a.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        timed.emplace_back(LastRunTime(*it), *it);
    // Times compare as text, and an empty one is less than any other, so journals without a known
    // time come last.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> ordered;
    for (auto& t : timed)
        ordered.push_back(std::move(t.second));
    return ordered;
}

}  // namespace

std::unique_ptr<engine::CJournal> OpenJournal(const std::string& path, unsigned threads)
{
    engine::JournalHeader header;
    header.program = "quorvale-cli";
    header.version = QUORVALE_CLI_VERSION;
    // The wall clock, whose values can be compared between runs, unlike those of a steady clock.
    header.time = static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
    header.host = platform::HostName();
    // Stop requests go to the main thread, as from the workers. The files
    // waiting open are shared out among the threads.
    return std::make_unique<engine::CJournal>(path.c_str(), header, KeepStopRequestsAway,
                                              FilesThatMayWaitOpen() / std::max(1u, threads));
}

bool OpenRunJournal(const std::string& path, unsigned threads, std::unique_ptr<engine::CJournal>& journal)
{
    // No path counts as success and leaves journal as the caller passed it.
    if (path.empty())
        return true;
    try {
        journal = OpenJournal(path, threads);
    } catch (...) {
        Say("quorvale-cli: cannot write the journal " + path + ": " + FailureText(CurrentFailure()) + "\n");
        return false;
    }
    return true;
}

std::string FlushWritten(CWrittenFiles& written)
{
    // Must come after the last file is done: set earlier, a second stop could end the program in
    // the middle of one.
    EndOnASecondStop();
    try {
        written.Flush();
    } catch (...) {
        return FailureText(CurrentFailure());
    }
    return std::string();
}

std::string JournalFailureText(engine::CJournal& journal)
{
    try {
        // Thrown again so that the catch below words it like any other failure; empty if nothing
        // is thrown.
        journal.RethrowFailure();
    } catch (...) {
        return FailureText(CurrentFailure());
    }
    return std::string();
}

int RunUndo(const Options& options)
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<engine::CJournal> journal;
    if (!OpenRunJournal(options.journalPath, 1, journal))  // one file after another
        return kExitFailed;
    CWrittenFiles written;
    UndoOptions undo;
    undo.keepModified = options.keepModified;
    // undo keeps plain pointers to written and journal, so both must outlive the loop. With noSync
    // written stays empty, though the flush below is still called.
    undo.written = options.noSync ? nullptr : &written;
    undo.journal = journal.get();

    const bool toTerminal = IsTerminal(Channel::Output);
    Output out(Channel::Output);
    UndoCounts counts;
    // Set by a journal that cannot be opened or read on, and by a line that is no record. It makes
    // the status a failure even when each record read was undone.
    bool unreadable = false;
    // Newest first: the journals by their last run, each from its end.
    const std::vector<std::string> journals = NewestFirst(options.paths);
    for (auto it = journals.begin(); it != journals.end() && StopRequestFlag().load() == 0; ++it) {
        const std::string& name = *it;
        std::unique_ptr<engine::CJournalReader> reader;
        try {
            reader = std::make_unique<engine::CJournalReader>(name.c_str());
        } catch (...) {
            Say("quorvale-cli: cannot read the journal " + ShownText(name) + ": " + FailureText(CurrentFailure()) +
                "\n");
            unreadable = true;
            continue;
        }
        std::string text;
        // A line that cannot be read is quiet only where a run was cut while
        // writing it: at the journal's end, or just before the header of a
        // run that appended to it later.
        bool headerNext = false;
        std::uint64_t lineFromEnd = 0;
        for (;;) {
            // Asked before each line, so a record begun is finished. A failed journal leaves only
            // this inner loop; the later journals are opened but stop here before a line is read.
            if (StopRequestFlag().load() != 0 || (journal && journal->Failed()))
                break;
            engine::CJournalReader::Line kind;
            try {
                kind = reader->Previous(text);
            } catch (...) {
                Say("quorvale-cli: reading the journal " + ShownText(name) + ": " + FailureText(CurrentFailure()) +
                    "\n");
                unreadable = true;
                break;
            }
            if (kind == engine::CJournalReader::Line::End)
                break;
            // Headers and torn lines count too, so the number in the message matches the file, 1
            // being its last line.
            ++lineFromEnd;
            engine::JournalRecord record;
            const engine::JournalLine line = kind == engine::CJournalReader::Line::Text
                                                 ? engine::ParseJournalLine(text.data(), text.size(), record)
                                                 : engine::JournalLine::Unreadable;
            // Reading backwards, the line read before this one follows it in the file. With the
            // lines record, X, header, record, an unreadable X is met right after the header and
            // passed over quietly; between two records it would be reported.
            const bool wasHeaderNext = headerNext;
            headerNext = line == engine::JournalLine::Header;
            if (line == engine::JournalLine::Header)
                continue;
            if (line == engine::JournalLine::Unreadable) {
                if (kind == engine::CJournalReader::Line::Torn || wasHeaderNext)
                    continue;
                Say("quorvale-cli: " + ShownText(name) + ": line " + GroupDigits(lineFromEnd) +
                    " from the end is not a record; passed over\n");
                unreadable = true;
                continue;
            }
            const UndoReport report = UndoRecord(record, undo);
            // Counted before the output is looked at, so the summary and the status also cover
            // records whose line is not shown.
            switch (report.outcome) {
            case UndoOutcome::Undone: ++counts.undone; break;
            case UndoOutcome::AsBefore: ++counts.asBefore; break;
            case UndoOutcome::Changed: ++counts.skipped; break;
            case UndoOutcome::Failed: ++counts.failed; break;
            }
            // Output that is closed or failed costs only the lines; the records are still put
            // back.
            if (out.Status() != WriteStatus::Written)
                continue;
            if (options.quiet && report.outcome != UndoOutcome::Failed && report.outcome != UndoOutcome::Changed)
                continue;
            out.Add(UndoLine(record.path, report, options.json));
            // On a terminal each line shows as soon as its file is done.
            if (toTerminal)
                out.Flush();
        }
    }

    // Also reached after a stop or a failed journal, since the files put back until then still
    // have to reach the disk.
    const std::string flushFailure = FlushWritten(written);
    if (out.Status() == WriteStatus::Written)
        out.Flush();

    int status = counts.skipped + counts.failed > 0 || unreadable ? kExitFailed : 0;
    if (!flushFailure.empty()) {
        Say("quorvale-cli: bringing the undone files to the disk: " + flushFailure + "\n");
        status = kExitFailed;
    }
    if (journal && journal->Failed()) {
        Say("quorvale-cli: writing the journal " + options.journalPath + ": " + JournalFailureText(*journal) +
            "; stopped, no file written without its record\n");
        status = kExitFailed;
    }
    // Asked after the last flush, which can fail too. A closed reader gives no message and leaves
    // the status alone.
    if (out.Status() == WriteStatus::Failed) {
        Say("quorvale-cli: writing the output: " + SystemErrorText(out.Error()) + "; the output is incomplete\n");
        status = kExitFailed;
    }
    // Comes last so that a stop outranks the failures above: Ctrl+C after a skipped file gives
    // 130, not kExitFailed.
    const StopRequest stop = StopReason();
    if (stop != StopRequest::None) {
        Say(std::string("quorvale-cli: stopped by ") + StopWords(stop) + "\n");
        status = StopStatus(stop);
    }
    if (!options.quiet)
        Say(Summary(counts, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()));
    return status;
}

}  // namespace cli
