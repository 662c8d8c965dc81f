// A command's run over list items: the worker measures and corrects, this
// thread feeds it, keeps each item's outcome as its report comes, shows the
// library's boxes in order, shows the progress of a long run, and keeps
// every other command out until the run is over.
#include "app/ExifToolDlg.h"
#include "commands/CurrentFile.h"
#include "commands/FailureBox.h"
#include "commands/FileRun.h"
#include "engine/Numbers.h"
#include "platform/files/File.h"
#include "res/Strings.h"
#include "res/resource.h"

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// A short run shows nothing that would only flicker; a long one shows its
// progress, redrawn at most this often.
constexpr auto kQuietRun = std::chrono::milliseconds(300);
constexpr auto kProgressEvery = std::chrono::milliseconds(100);
// How long this thread waits for the worker between looks at the window's events.
constexpr int kPumpMs = 30;

}  // namespace

void CExifToolDlg::BeginRun(CFileRun& run, JobMode mode)
{
    m_pRun = &run;
    m_bCorrecting = mode == JobMode::Correct;
    m_bCloseAfterRun = false;
    m_bStopping = false;
    m_prgRun.ShowWindow(SW_HIDE);  // until the run has taken a while
    if (m_bCorrecting) {
        m_strCorrectCaption = m_btnCorrect.GetWindowText();
        m_btnCorrect.SetWindowText(LoadResString(IDS_STOP));
    }
    UpdateEnabling();
}

void CExifToolDlg::EndRun()
{
    if (m_bCorrecting)
        m_btnCorrect.SetWindowText(m_strCorrectCaption.c_str());
    m_prgRun.ShowWindow(SW_HIDE);
    m_pRun = nullptr;
    m_bCorrecting = false;
    UpdateEnabling();
}

void CExifToolDlg::StopRun(bool bClose)
{
    if (!m_pRun)
        return;
    m_pRun->RequestStop();
    m_bStopping = true;
    if (bClose)
        m_bCloseAfterRun = true;
}

void CExifToolDlg::SupplyItem(CFileRun& run, int nIndex)
{
    // A path longer than the platform's file calls take is refused as an
    // invalid name rather than cut short, which could name another file; an
    // item that cannot be had must not leave the previous file's path to be
    // measured, and perhaps written, in its place.
    std::string strPath;
    if (m_lstFiles.GetText(nIndex, strPath) == LB_ERR) {
        run.SupplyFailure(nIndex, Failure::OfFile(CFileException::fileNotFound, 0, std::string()));
    } else if (!platform::PathFitsLimit(strPath) || strPath.size() >= sizeof g_szCurrentPath) {
        run.SupplyFailure(nIndex, Failure::OfFile(CFileException::badPath, ENAMETOOLONG, strPath));
    } else {
        run.Supply(nIndex, std::move(strPath));
    }
}

void CExifToolDlg::TakeResult(CFileRun& run, FileRunResult& result, RunTally& tally)
{
    FileReport& report = result.report;
    if (result.bMeasured) {
        // What the per-file sequence leaves: the path, the record cleared and
        // then set from this file alone.
        std::memcpy(g_szCurrentPath, result.strPath.c_str(), result.strPath.size() + 1);
        m_nImageWidth = 0;
        m_nImageHeight = 0;
        m_nExifWidth = 0;
        m_nExifHeight = 0;
        g_nWidthEntryEnd = 0;
        g_nHeightEntryEnd = 0;
        KeepMeasurement(report);
    }
    ++tally.nDone;
    ++tally.counts[static_cast<std::size_t>(report.outcome)];
    std::string strFailure;
    if (report.failure) {
        strFailure = DescribeFailure(report.failure);
        tally.failure = report.failure;
        tally.nFailedIndex = result.nIndex;
        tally.strFailure = strFailure;
    }
    if (result.nIndex >= 0 && result.nIndex < m_lstFiles.GetCount())
        m_outcomes.Record(result.nIndex, report, strFailure);
    if (!report.messages.empty()) {
        // The boxes name no file: a long run's status line names the one
        // they are about, not the one the last redraw saw.
        if (m_prgRun.IsWindowVisible())
            ShowProgress(tally, result.nIndex);
        // The worker waits until they are dismissed, so they come in the
        // order of the files; however they end, it is let go.
        struct ResumeOnLeaving {
            CFileRun& run;
            ~ResumeOnLeaving() { run.Resume(); }
        } resume{run};
        ShowJpegMessages(report.messages);
    }
}

CExifToolDlg::RunTally CExifToolDlg::RunItems(int nFirst, int nCount, JobMode mode)
{
    JobOptions options;
    options.mode = mode;
    CFileRun run(options);
    BeginRun(run, mode);
    struct EndOnLeaving {
        CExifToolDlg& dlg;
        ~EndOnLeaving() { dlg.EndRun(); }
    } end{*this};

    RunTally tally;
    tally.nFirst = nFirst;
    tally.nTotal = nCount;
    const Clock::time_point start = Clock::now();
    Clock::time_point shown;
    bool bShowing = false;
    int nNext = nFirst;
    const int nEnd = nFirst + nCount;
    for (;;) {
        while (nNext < nEnd && run.WantsPaths())
            SupplyItem(run, nNext++);
        if (nNext >= nEnd)
            run.NoMorePaths();
        for (FileRunResult& result : run.TakeResults())
            TakeResult(run, result, tally);
        if (run.Finished())
            break;
        const Clock::time_point now = Clock::now();
        if (mode == JobMode::Correct && now - start >= kQuietRun && (!bShowing || now - shown >= kProgressEvery)) {
            if (!bShowing) {
                m_prgRun.SetRange32(0, nCount);
                m_prgRun.ShowWindow(SW_SHOW);
                bShowing = true;
            }
            ShowProgress(tally, run.CurrentIndex());
            shown = now;
        }
        platform::PumpEvents(kPumpMs);
    }
    // The last file opened stays the current file's image.
    if (std::unique_ptr<CExifImage> image = run.TakeLastImage())
        g_pExifImage = std::move(image);
    tally.bStopped = run.StopRequested() && tally.nDone < nCount && !tally.failure;
    return tally;
}

void CExifToolDlg::ShowProgress(const RunTally& tally, int nIndex)
{
    std::string strPath;
    if (nIndex >= 0)
        m_lstFiles.GetText(nIndex, strPath);
    const int nOrdinal = nIndex >= tally.nFirst ? nIndex - tally.nFirst + 1 : tally.nDone;
    m_stcStatus.SetWindowText(
        FormatRes(IDS_RUN_PROGRESS, {GroupDigits(nOrdinal), GroupDigits(tally.nTotal), strPath}).c_str());
    m_prgRun.SetPos(tally.nDone);
}

std::string CExifToolDlg::Summary(const RunTally& tally) const
{
    auto count = [&](Outcome o) { return tally.counts[static_cast<std::size_t>(o)]; };
    const int nNothing = count(Outcome::NoExif) + count(Outcome::NoSizeTags) + count(Outcome::NoFrame);
    const std::pair<unsigned, int> parts[] = {
        {IDS_COUNT_CORRECTED, count(Outcome::Corrected)}, {IDS_COUNT_RIGHT, count(Outcome::Right)},
        {IDS_COUNT_NEEDS, count(Outcome::NeedsCorrecting)}, {IDS_COUNT_NOTHING, nNothing},
        {IDS_COUNT_ONLINE, count(Outcome::OnlineOnly)},     {IDS_COUNT_FAILED, count(Outcome::Failed)},
    };
    std::string counts;
    for (const auto& [id, n] : parts) {
        if (n == 0)
            continue;
        if (!counts.empty())
            counts += ", ";
        counts += FormatRes(id, {GroupDigits(n)});
    }
    if (tally.failure)
        return FormatRes(IDS_RUN_FAILED, {GroupDigits(tally.nDone), GroupDigits(tally.nTotal), tally.strFailure});
    if (tally.bStopped)
        return FormatRes(IDS_RUN_STOPPED, {GroupDigits(tally.nDone), GroupDigits(tally.nTotal), counts});
    return FormatRes(IDS_RUN_DONE, {GroupDigits(tally.nDone), counts});
}
