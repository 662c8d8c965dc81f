#include "commands/ListPass.h"

#include "res/Strings.h"
#include "commands/FailureBox.h"
#include "commands/FileDriver.h"
#include "engine/Numbers.h"
#include "platform/files/FileException.h"
#include "platform/files/Paths.h"
#include "platform/files/Reach.h"
#include "res/Strings.h"
#include "res/resource.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <exception>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A short run shows nothing that would only flicker; a long one shows its
// progress, redrawn at most this often.
constexpr auto kQuietRun = std::chrono::milliseconds(300);
constexpr auto kProgressEvery = std::chrono::milliseconds(100);
PassClock& ClockHook()
{
    static PassClock hook;
    return hook;
}

Clock::time_point Now() { return ClockHook() ? ClockHook()() : Clock::now(); }

// How long this thread waits for the workers between looks at the window's events.
constexpr int kPumpMs = 30;

Failure FlushWhilePumping(CWrittenFiles& written)
{
    Failure failure;
    auto flush = [&] {
        try {
            written.Flush();
        } catch (...) {
            failure = CurrentFailure();
        }
    };
    // Nothing went to a disk (a check): no thread, nothing to wait for.
    if (!written.Pending()) {
        flush();
        return failure;
    }
    std::atomic<bool> done{false};
    std::thread worker([&] {
        flush();
        done = true;
    });
    while (!done)
        platform::PumpEvents(kPumpMs);
    worker.join();
    return failure;
}

// The item's place in the run, from 1; the files done so far for an item
// before the run's first.
int OrdinalInRun(const PassTally& tally, int nIndex)
{
    return nIndex >= tally.nFirst ? nIndex - tally.nFirst + 1 : tally.nDone;
}

}  // namespace

void SetPassClock(PassClock clock) { ClockHook() = std::move(clock); }

CListPass::CListPass(CRunView& view, platform::WindowHandle owner, JobMode mode)
    : m_view(view), m_owner(owner), m_mode(mode)
{
}

CListPass::~CListPass() = default;

void CListPass::RequestStop()
{
    if (m_pDriver)
        m_pDriver->RequestStop();
}

void CListPass::WaitBetweenFiles()
{
    if (m_pDriver)
        m_pDriver->WaitBetweenFiles();
}

PassTally CListPass::Run(int nFirst, int nCount)
{
    // Declared before the workers, which note each file they write here.
    CWrittenFiles written;
    JobOptions options;
    options.mode = m_mode;
    options.written = &written;
    options.journal = m_pJournal;
    m_pDriver = std::make_unique<CFileDriver>(options);
    CFileDriver& run = *m_pDriver;
    // However the run is left, its workers stop and are joined before what
    // they use goes (written, this run); left by an exception (a box that
    // throws, memory), what was written still reaches the disk.
    struct JoinOnLeaving {
        CListPass& run;
        CWrittenFiles& written;
        const int unwinding = std::uncaught_exceptions();
        ~JoinOnLeaving()
        {
            run.m_pDriver.reset();
            if (std::uncaught_exceptions() > unwinding) {
                try {
                    written.Flush();
                } catch (...) {
                    // Nothing may leave while unwinding; the exception that
                    // is leaving is the one reported.
                }
            }
        }
    } join{*this, written};
    m_view.HideProgress();  // until the run has taken a while
    m_view.SetRunning(this, m_mode == JobMode::Correct);
    struct EndOnLeaving {
        CListPass& run;
        ~EndOnLeaving()
        {
            run.m_view.HideProgress();
            run.m_view.SetRunning(nullptr, false);
        }
    } end{*this};

    m_tally = PassTally();
    m_tally.nFirst = nFirst;
    m_tally.nTotal = nCount;
    m_bShowing = false;
    m_nLastTaken = nFirst - 1;
    const Clock::time_point start = Now();
    Clock::time_point shown;
    int nNext = nFirst;
    const int nEnd = nFirst + nCount;
    for (;;) {
        while (nNext < nEnd && run.WantsPaths())
            SupplyItem(nNext++);
        if (nNext >= nEnd)
            run.NoMorePaths();
        for (ItemReport& result : run.TakeResults())
            TakeResult(result);
        if (run.Finished())
            break;
        const Clock::time_point now = Now();
        if (m_mode == JobMode::Correct && now - start >= kQuietRun && (!m_bShowing || now - shown >= kProgressEvery)) {
            m_bShowing = true;
            // The first file not reported yet: the one the list waits for.
            ShowProgress(std::min(m_nLastTaken + 1, nEnd - 1));
            shown = now;
        }
        platform::PumpEvents(kPumpMs);
    }
    // The last file opened stays the current file's image.
    m_tally.lastImage = run.TakeLastImage();
    if (run.RanOutOfMemory() && !m_tally.failure) {
        m_tally.failure.kind = Failure::Kind::Memory;
        m_tally.strFailure = DescribeFailure(m_tally.failure);
    }
    // What was written reaches the disk before "Finish Correcting!" says it
    // is done; the window keeps answering meanwhile.
    Failure flushFailure = FlushWhilePumping(written);
    if (flushFailure && !m_tally.failure) {
        m_tally.strFailure = DescribeFailure(flushFailure);
        m_tally.failure = std::move(flushFailure);
    }
    // Stopped even where the files under way were the last ones: the user
    // (or the system ending the program) asked for no box at the end.
    m_tally.bStopped = run.StopRequested() && !m_tally.failure;
    return std::move(m_tally);
}

void CListPass::SupplyItem(int nIndex)
{
    // A path longer than the platform's file calls take is refused as an
    // invalid name rather than cut short, which could name another file; an
    // item that cannot be had must not leave the previous file's path to be
    // measured, and perhaps written, in its place.
    std::string strPath;
    if (!m_view.GetItemPath(nIndex, strPath))
        m_pDriver->SupplyFailure(nIndex, Failure::OfFile(CFileException::fileNotFound, 0, std::string()));
    else if (!platform::PathFitsLimit(strPath) || strPath.size() >= platform::kPathBufferSize)
        m_pDriver->SupplyFailure(nIndex, Failure::OfFile(CFileException::badPath, ENAMETOOLONG, strPath));
    else
        SupplyPath(nIndex, std::move(strPath));
}

void CListPass::SupplyPath(int nIndex, std::string strPath)
{
    // A file its folder gave is taken only as a walk would find it now,
    // with no link on the way from that folder: a folder or the file swapped
    // for a link since it was listed is never followed, and the open must
    // find the very file looked at here.
    const std::string strUnder = m_view.GetFoundUnder(nIndex);
    if (strUnder.empty()) {
        m_pDriver->Supply(nIndex, std::move(strPath));
        return;
    }
    CFileIdentity identity;
    switch (platform::ReachUnder(strUnder, strPath, identity)) {
    case platform::Reach::File:
        m_pDriver->Supply(nIndex, std::move(strPath), &identity);
        break;
    case platform::Reach::Link:
        m_pDriver->SupplyFailure(nIndex, Failure::OfFile(CFileException::reachedThroughLink, 0, strPath));
        break;
    case platform::Reach::None:
        m_pDriver->Supply(nIndex, std::move(strPath));  // the open says what is there
        break;
    }
}

void CListPass::TakeResult(ItemReport& result)
{
    FileReport& report = result.report;
    m_nLastTaken = result.nIndex;
    ++m_tally.nDone;
    ++m_tally.counts[static_cast<std::size_t>(report.outcome)];
    std::string strFailure;
    // Files under way when a file error ended the run finish, are counted
    // and marked; the run's failure stays the first in list order, and the
    // boxes stop there.
    const bool bAfterFailure = static_cast<bool>(m_tally.failure);
    if (report.failure) {
        strFailure = DescribeFailure(report.failure);
        if (!bAfterFailure) {
            m_tally.failure = report.failure;
            m_tally.nFailedIndex = result.nIndex;
            m_tally.strFailure = strFailure;
        }
    }
    m_view.RecordOutcome(result.nIndex, report, strFailure);
    if (!report.messages.empty() && bAfterFailure) {
        m_pDriver->Resume(result);
    } else if (!report.messages.empty()) {
        // The boxes name no file: the status line names the one they are
        // about, in a run of any length (not the one a long run's last
        // redraw saw) and in Check.
        if (m_mode == JobMode::Correct)
            ShowProgress(result.nIndex);
        else
            m_view.ShowStatus(FormatRes(IDS_CHECK_PROGRESS, {result.strPath}), result.strPath);
        // No file after this one starts until they are dismissed, so they
        // come in the order of the files; however they end, the run goes on.
        // Left by an exception, the run stops instead: nothing new starts
        // while the stack unwinds.
        struct ResumeOnLeaving {
            CFileDriver& run;
            const ItemReport& shown;
            const int unwinding = std::uncaught_exceptions();
            ~ResumeOnLeaving()
            {
                if (std::uncaught_exceptions() > unwinding)
                    run.RequestStop();
                else
                    run.Resume(shown);
            }
        } resume{*m_pDriver, result};
        ShowJpegMessages(report.messages);
    }
    if (result.bMeasured) {
        m_tally.bMeasured = true;
        m_tally.strLastPath = std::move(result.strPath);
        m_tally.lastReport = std::move(report);
    }
}

void CListPass::ShowProgress(int nIndex)
{
    std::string strPath;
    if (nIndex >= 0)
        m_view.GetItemPath(nIndex, strPath);
    m_view.ShowStatus(
        FormatRes(IDS_RUN_PROGRESS, {GroupDigits(OrdinalInRun(m_tally, nIndex)), GroupDigits(m_tally.nTotal), strPath}),
        strPath);
    m_view.ShowProgress(m_tally.nDone, m_tally.nTotal);
}

void CListPass::ShowJpegMessages(const std::vector<JpegMessage>& messages)
{
    for (const JpegMessage& message : messages) {
        if (message.kind == JpegMessage::Warning) {
            // Owned by the active window; when none is active (just after
            // another box closed), by the dialog, so that it still blocks
            // the dialog while it is up.
            platform::WindowHandle owner = platform::GetActiveWindow();
            if (owner == nullptr)
                owner = m_owner;
            platform::ShowMessageBox(owner, message.text.c_str(), "JPEG Error", MB_OK);
        } else {
            platform::ShowMessageBox(nullptr, message.text.c_str(), "JPEG Fatal Error", MB_OK | MB_ICONERROR);
            platform::ShowMessageBox(nullptr, "Setjmp error!", "Error", MB_OK);
        }
    }
}

std::string JoinCounts(std::initializer_list<std::pair<unsigned, int>> parts)
{
    std::string counts;
    for (const auto& [id, n] : parts) {
        if (n == 0)
            continue;
        if (!counts.empty())
            counts += ", ";
        counts += FormatRes(id, {GroupDigits(n)});
    }
    return counts;
}

std::string CListPass::Summary(const PassTally& tally)
{
    auto count = [&](Outcome o) { return tally.counts[static_cast<std::size_t>(o)]; };
    const int nNothing = count(Outcome::NoExif) + count(Outcome::NoSizeTags) + count(Outcome::NoFrame);
    const int nNeeds = count(Outcome::NeedsCorrecting);
    const std::string counts = JoinCounts({
        {IDS_COUNT_CORRECTED, count(Outcome::Corrected)}, {IDS_COUNT_RIGHT, count(Outcome::Right)},
        {nNeeds == 1 ? IDS_COUNT_NEEDS_ONE : IDS_COUNT_NEEDS, nNeeds}, {IDS_COUNT_DECLARED, count(Outcome::Declared)},
        {IDS_COUNT_NOTHING, nNothing},
        {IDS_COUNT_ONLINE, count(Outcome::OnlineOnly)},     {IDS_COUNT_FAILED, count(Outcome::Failed)},
    });
    if (tally.failure) {
        // Where the run ended: files after it that were under way finished,
        // and are counted, but it stopped at this one.
        return FormatRes(IDS_RUN_FAILED, {GroupDigits(OrdinalInRun(tally, tally.nFailedIndex)),
                                          GroupDigits(tally.nTotal), tally.strFailure});
    }
    // The noun agrees with the count it follows: "1 file", "2 files".
    if (tally.bStopped)
        return FormatRes(tally.nTotal == 1 ? IDS_RUN_STOPPED_ONE : IDS_RUN_STOPPED,
                         {GroupDigits(tally.nDone), GroupDigits(tally.nTotal), counts});
    return FormatRes(tally.nDone == 1 ? IDS_RUN_DONE_ONE : IDS_RUN_DONE, {GroupDigits(tally.nDone), counts});
}
