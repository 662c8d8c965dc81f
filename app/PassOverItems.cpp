// The dialog's side of a command's run: it starts a list pass, which
// reaches the dialog only through CRunView, then mirrors the last file the
// pass measured into the record and the globals once. Stopping, and the end
// of a session, go to the run that is up.
#include "app/ExifToolDlg.h"
#include "commands/CurrentFile.h"
#include "commands/ListPass.h"
#include "commands/UndoPass.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cstring>

PassTally CExifToolDlg::PassOverItems(int nFirst, int nCount, JobMode mode, engine::WriteAhead* journal)
{
    m_stop = RunStop::None;
    CListPass pass(*this, m_hWnd, mode);
    pass.SetJournal(journal);
    PassTally tally = pass.Run(nFirst, nCount);
    KeepMeasurement(tally);
    return tally;
}

void CExifToolDlg::StopRun(bool bClose)
{
    if (m_pUndo)
        m_pUndo->RequestStop();
    else if (m_pPass)
        m_pPass->RequestStop();
    else
        return;
    // A close asked for once stays asked for.
    if (bClose)
        m_stop = RunStop::RunAndDialog;
    else if (m_stop.load() == RunStop::None)
        m_stop = RunStop::Run;
}

void CExifToolDlg::OnEndSession(BOOL bEnding)
{
    if (!bEnding)
        return;
    // Nobody is there to answer a box: each one up closes as Escape would,
    // so that the handler that showed it goes on to its end, and none shows
    // after this.
    platform::EndBoxes();
    if (!IsRunning()) {
        EndDialog(IDCANCEL);
        return;
    }
    // The program may end as soon as this returns: the file in hand is
    // finished first, so that none is left half corrected.
    StopRun(true);
    if (m_pUndo)
        m_pUndo->WaitBetweenFiles();
    else
        m_pPass->WaitBetweenFiles();
}

// The record (m_n*) and the globals (g_*) are a mirror, copied here once
// after each run from the last file it measured: the path, the record
// cleared and then set from that file alone, and the image of the last file
// the run opened. The item's outcome (m_outcomes) is what the program reads.
void CExifToolDlg::KeepMeasurement(PassTally& tally)
{
    if (tally.bMeasured) {
        const std::string& strPath = tally.strLastPath;
        std::memcpy(g_szCurrentPath, strPath.c_str(), std::min(strPath.size() + 1, sizeof g_szCurrentPath));
        g_szCurrentPath[sizeof g_szCurrentPath - 1] = '\0';
        const FileReport& report = tally.lastReport;
        m_nImageWidth = report.frameRead ? report.frameWidth : 0;
        m_nImageHeight = report.frameRead ? report.frameHeight : 0;
        m_nExifWidth = report.sizes.width.found ? report.exifWidth : 0;
        m_nExifHeight = report.sizes.height.found ? report.exifHeight : 0;
        g_nWidthEntryEnd = report.sizes.width.entryEnd;
        g_nHeightEntryEnd = report.sizes.height.entryEnd;
    }
    // A file that could not be opened leaves the previous image current.
    if (tally.lastImage)
        g_pExifImage = std::move(tally.lastImage);
}
