// The dialog's side of a command's run: it starts the run object, which
// reaches the dialog only through CRunView, then mirrors the last file the
// run measured into the record and the globals once. Stopping, and the end
// of a session, go to the run that is up.
#include "app/ExifToolDlg.h"
#include "commands/DialogRun.h"

RunTally CExifToolDlg::RunItems(int nFirst, int nCount, JobMode mode)
{
    m_bCloseAfterRun = false;
    m_bStopping = false;
    CDialogRun run(*this, m_hWnd, mode);
    RunTally tally = run.Run(nFirst, nCount);
    KeepMeasurement(tally);
    return tally;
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

void CExifToolDlg::OnEndSession(BOOL bEnding)
{
    if (!bEnding)
        return;
    if (!IsRunning()) {
        EndDialog(IDCANCEL);
        return;
    }
    // The program may end as soon as this returns: the file in hand is
    // finished first, so that none is left half corrected.
    StopRun(true);
    m_pRun->WaitBetweenFiles();
}
