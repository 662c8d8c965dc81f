#include "cli/Cli.h"
#include "cli/FileResult.h"
#include "cli/Format.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Pipeline.h"
#include "cli/Progress.h"
#include "cli/Sources.h"
#include "cli/System.h"
#include "cli/UndoRun.h"

#include "platform/files/Directory.h"
#include "engine/JournalFile.h"
#include "engine/Numbers.h"
#include "engine/Runner.h"
#include "platform/files/WrittenFiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace cli {

namespace {

using Clock = ProgressPace::Clock;

void Say(const std::string& text)
{
    long ignored = 0;
    Write(Channel::Error, text.data(), text.size(), ignored);
}

// Counts what the run will go through, for the progress line's total: the
// same sources read a second time. A list that cannot be read twice
// (standard input, a pipe) leaves the total unknown.
void CountAll(const Options& options, std::atomic<std::uint64_t>& total, const std::atomic<bool>& stop)
{
    std::unique_ptr<PathList> list;
    if (!options.listPath.empty()) {
        if (options.listPath == "-" || platform::GetPathKind(options.listPath) != platform::PathKind::File)
            return;
        long error = 0;
        std::unique_ptr<Input> input = OpenInput(options.listPath, error);
        if (!input)
            return;
        list = std::make_unique<PathList>(std::move(input), options.nulSeparated ? '\0' : '\n');
    }
    Sources sources(options, std::move(list));
    std::uint64_t n = 0;
    if (sources.Run([&](Task&&) {
            ++n;
            return !stop.load();
        }, [&] { return !stop.load(); }))
        total.store(n);
}

void Count(const Options& options, std::atomic<std::uint64_t>& total, const std::atomic<bool>& stop)
{
    KeepStopRequestsAway();
    try {
        CountAll(options, total, stop);
    } catch (...) {
        // The total stays unknown; the run itself reports what it meets.
    }
}

// The counting thread, stopped and joined however the run ends.
class Counter {
public:
    Counter(bool wanted, const Options& options, std::atomic<std::uint64_t>& total)
    {
        if (wanted)
            m_thread = std::thread(Count, std::cref(options), std::ref(total), std::cref(m_stop));
    }
    ~Counter() { Stop(); }
    void Stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The progress line on standard error, redrawn at most ten times a second.
class ProgressLine {
public:
    ProgressLine(bool shown, Clock::time_point start) : m_shown(shown), m_pace(start) {}

    bool Due(Clock::time_point now) const { return m_shown && m_pace.Due(now); }

    void Draw(Clock::time_point now, std::uint64_t done, std::uint64_t total, double seconds)
    {
        m_pace.Drawn(now);
        std::string text = ProgressText(done, total, seconds);
        const std::size_t width = text.size();
        if (text.size() < m_width)
            text.resize(m_width, ' ');  // over what was there
        m_width = width;
        Say("\r" + text);
    }

    void Clear()
    {
        if (m_width == 0)
            return;
        Say("\r" + std::string(m_width, ' ') + "\r");
        m_width = 0;
    }

private:
    bool m_shown;
    ProgressPace m_pace;
    std::size_t m_width = 0;
};

}  // namespace

int UsageFailure(const std::string& reason)
{
    Say("quorvale-cli: " + reason + "\n" + UsageText() + "Try 'quorvale-cli --help' for more.\n");
    return kExitUsage;
}

namespace {

int Run(const std::vector<std::string>& args)
{
    Options options;
    try {
        options = ParseOptions(args);
    } catch (const UsageError& e) {
        return UsageFailure(e.reason);
    }
    Output help(Channel::Output);
    if (options.help || options.version) {
        help.Add(options.help ? HelpText() : "quorvale-cli " QUORVALE_CLI_VERSION "\n");
        return help.Flush() ? 0 : kExitFailed;
    }
    CatchInterruptAndClosedPipes();
    if (options.undo)
        return RunUndo(options);

    // Nothing is corrected without its record: a journal that cannot be
    // opened stops the run before it starts.
    std::unique_ptr<engine::CJournal> journal;
    // The workers hand records in: as many as asked, or as a share may take.
    const unsigned threads = options.jobs != 0 ? options.jobs : std::max(kDefaultJobs, kShareJobs);
    if (!OpenRunJournal(options.journalPath, threads, journal))
        return kExitFailed;

    std::unique_ptr<PathList> list;
    if (!options.listPath.empty()) {
        long error = 0;
        std::unique_ptr<Input> input = OpenInput(options.listPath, error);
        if (!input)
            return UsageFailure("cannot read the list " + options.listPath + ": " + SystemErrorText(error));
        list = std::make_unique<PathList>(std::move(input), options.nulSeparated ? '\0' : '\n');
    }
    auto sources = std::make_shared<Sources>(options, std::move(list));
    CWrittenFiles written;
    JobOptions job;
    job.mode = options.mode;
    job.keepModified = options.keepModified;
    if (!options.noSync)
        job.written = &written;
    job.includeDeclared = options.includeDeclared;
    job.journal = journal.get();

    const Clock::time_point start = Clock::now();
    auto seconds = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const bool showProgress = !options.quiet && IsTerminal(Channel::Error);
    // On a terminal each line shows at once; where the bar shares it, the
    // lines go with the bar's redraws.
    const bool outToTerminal = IsTerminal(Channel::Output);
    const bool lineByLine = outToTerminal && !showProgress;
    // Sharing the terminal with the bar, the lines wait for its redraws.
    Output out(Channel::Output, outToTerminal && showProgress ? 0 : 64 * 1024);
    ProgressLine progress(showProgress, start);
    std::atomic<std::uint64_t> total{0};
    Counter counter(showProgress, options, total);

    Counts counts;
    bool journalFailed = false;
    Clock::time_point lastFlush = start;
    Delivery delivery;
    delivery.result = [&](const FileResult& result) {
        counts.Add(result.verdict);
        // A journal that failed stops the run: the files in flight fail
        // unwritten, and no other is started.
        if (journal && journal->Failed())
            journalFailed = true;
        // Once the output has failed, results are counted and no longer written.
        if (out.Status() != WriteStatus::Written)
            return false;
        if (options.quiet && result.verdict != Verdict::Failed)
            return !journalFailed;
        out.Add(options.json ? JsonLine(result) : TextLine(result, options.mode));
        if (lineByLine)
            out.Flush();
        return out.Status() == WriteStatus::Written && !journalFailed;
    };
    delivery.tick = [&] {
        const Clock::time_point now = Clock::now();
        if (progress.Due(now)) {
            if (out.Pending()) {
                if (outToTerminal)
                    progress.Clear();  // the lines go where the bar was
                out.Flush();
                lastFlush = now;
            }
            progress.Draw(now, counts.Total(), total.load(), seconds());
        } else if (out.Pending() && now - lastFlush >= std::chrono::milliseconds(100)) {
            // Streamed: what is done reaches the reader within a tenth of a
            // second, in large writes while files come fast.
            out.Flush();
            lastFlush = now;
        }
        return out.Status() == WriteStatus::Written && !(journal && journal->Failed());
    };

    const RunEnd end = RunPipeline(std::move(sources), options.jobs, job, delivery);
    counter.Stop();
    progress.Clear();

    // What was written reaches the disk before the summary, and before the
    // lines still held here, say it is done.
    const std::string flushFailure = FlushWritten(written);
    if (out.Status() == WriteStatus::Written)
        out.Flush();

    const StopRequest stop = StopReason();
    if (out.Status() == WriteStatus::Closed && stop == StopRequest::None && flushFailure.empty())
        return kExitClosedOutput;  // quietly: the reader has all it wanted
    int status = counts.failed > 0 ? kExitFailed : 0;
    // check as a gate: a status of its own, as diff and formatters' --check give.
    if (status == 0 && options.mode == JobMode::Check && counts.corrected > 0)
        status = kExitNeedsCorrecting;
    if (!flushFailure.empty()) {
        Say("quorvale-cli: bringing the corrections to the disk: " + flushFailure + "\n");
        status = kExitFailed;
    }
    if (out.Status() == WriteStatus::Failed) {
        const std::string done = options.mode == JobMode::Correct
                                     ? ", " + GroupDigits(counts.corrected) + (counts.corrected == 1 ? " file" : " files") +
                                           " corrected in all"
                                     : "";
        Say("quorvale-cli: writing the output: " + SystemErrorText(out.Error()) + "; stopped" + done +
            "; the output is incomplete\n");
        status = kExitFailed;
    }
    if (journal && journal->Failed()) {
        Say("quorvale-cli: writing the journal " + options.journalPath + ": " + JournalFailureText(*journal) +
            "; stopped, no file written without its record\n");
        status = kExitFailed;
    }
    if (end == RunEnd::OutOfMemory) {
        Say("quorvale-cli: out of memory; stopped\n");
        status = kExitFailed;
    }
    if (end == RunEnd::NulInList) {
        UsageFailure("the list holds NUL bytes; use -0");
        status = kExitUsage;
    }
    if (stop != StopRequest::None && end != RunEnd::Finished) {
        Say(std::string("quorvale-cli: stopped by ") + StopWords(stop) + "\n");
        status = StopStatus(stop);
    }
    if (!options.quiet && (end != RunEnd::NulInList || counts.Total() > 0))
        Say(SummaryLine(counts, options.mode, seconds()));
    return status;
}

}  // namespace

int RunCli(const std::vector<std::string>& args)
{
    int status = kExitFailed;
    KeepFileSizeLimitFromEnding();
    try {
        status = Run(args);
    } catch (const std::bad_alloc&) {
        static const char text[] = "quorvale-cli: out of memory\n";
        long ignored = 0;
        Write(Channel::Error, text, sizeof text - 1, ignored);  // allocates nothing
    } catch (const std::exception& e) {
        Say(std::string("quorvale-cli: ") + e.what() + "\n");
    }
    RunEnded();
    return status;
}

}  // namespace cli
