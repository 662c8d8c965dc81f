// Rewrites PixelXDimension and PixelYDimension in place where they disagree
// with the frame size, over every item in list order (several files at once,
// reported in that order): the per-file job measures, decides and writes. The run ends at the first file error, or where the
// user stops it, between two files. Each file written is recorded first in
// the run's journal (commands/RunJournal.h), which Undo Last Correction reads.
#include "app/ExifToolDlg.h"
#include "commands/ListPass.h"
#include "commands/FailureBox.h"
#include "commands/RunJournal.h"
#include "platform/ErrorReport.h"
#include "platform/files/StateFolder.h"
#include "res/Strings.h"
#include "res/resource.h"

void CExifToolDlg::OnExifTagCorrect()
{
    if (IsRunning()) {
        // The button reads "Stop" while its own run goes on.
        if (m_bCorrecting)
            StopRun(false);
        return;
    }
    const int nCount = m_lstFiles.GetCount();
    CRunJournal journal(platform::JournalFolder(), RunStartMicros());
    const PassTally tally = PassOverItems(0, nCount, JobMode::Correct, RunJournalsKept() ? &journal : nullptr);
    std::string strFailedPath;
    if (tally.failure && tally.nFailedIndex >= 0)
        m_lstFiles.GetText(tally.nFailedIndex, strFailedPath);
    KeepSummary(CListPass::Summary(tally), strFailedPath);

    if (tally.failure) {
        // The item that stopped the run is put in front of the user, marked
        // with its cause, before the box says what happened; once it is
        // dismissed, the focus is on that item, so that Delete removes it
        // and the run can go on.
        if (tally.nFailedIndex >= 0 && tally.nFailedIndex < m_lstFiles.GetCount()) {
            m_lstFiles.SetCurSel(tally.nFailedIndex);
            m_bCheckOn = true;
            UpdateEnabling();
        }
        FocusOnList();
        // Shown here, so that the focus can go back to the item once the box
        // is dismissed (and the dialog can close after it when it was asked to).
        if (journal.Failed())
            platform::ShowMessageBox(m_hWnd, FormatRes(IDS_JOURNAL_FAILED, {DescribeFailure(journal.GetFailure())}).c_str(),
                                     nullptr, MB_OK | MB_ICONERROR);
        else
            ShowFailureBox(m_hWnd, tally.failure);
        FocusOnList();
    }
    if (ClosingAfterRun()) {
        EndDialog(IDCANCEL);
        return;
    }
    if (!tally.bStopped && !tally.failure)
        platform::ShowMessageBox(m_hWnd, "Finish Correcting!", nullptr, MB_OK);
}
