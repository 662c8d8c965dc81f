// Rewrites PixelXDimension and PixelYDimension in place where they disagree
// with the frame size, file by file in list order: the per-file job measures,
// decides and writes. The run ends at the first file error, or where the
// user stops it, between two files.
#include "app/ExifToolDlg.h"
#include "commands/DialogRun.h"
#include "commands/FailureBox.h"
#include "exif/IfdEntry.h"
#include "exif/ValueEncoding.h"
#include "platform/ErrorReport.h"

void CExifToolDlg::PutBigEndian32(std::int32_t nValue, unsigned char* pBuffer, std::int32_t nLength)
{
    if (nLength == 4)
        EncodeValue(nValue, true, kTypeLong, pBuffer);
}

void CExifToolDlg::OnExifTagCorrect()
{
    if (IsRunning()) {
        // The button reads "Stop" while its own run goes on.
        if (m_bCorrecting)
            StopRun(false);
        return;
    }
    const int nCount = m_lstFiles.GetCount();
    const RunTally tally = RunItems(0, nCount, JobMode::Correct);
    m_stcStatus.SetWindowText(CDialogRun::Summary(tally).c_str());

    if (tally.failure) {
        // The item that stopped the run is put in front of the user, marked
        // with its cause, before the box says what happened.
        if (tally.nFailedIndex >= 0 && tally.nFailedIndex < m_lstFiles.GetCount()) {
            m_lstFiles.SetCurSel(tally.nFailedIndex);
            m_bCheckOn = true;
            UpdateEnabling();
        }
        if (!m_bCloseAfterRun)
            ThrowFailure(tally.failure);
        // The dialog closes after the box: reported here, not by the framework.
        platform::RunGuarded(m_hWnd, [&] { ThrowFailure(tally.failure); });
    }
    if (m_bCloseAfterRun) {
        EndDialog(IDCANCEL);
        return;
    }
    if (!tally.bStopped && !tally.failure)
        platform::ShowMessageBox(m_hWnd, "Finish Correcting!", nullptr, MB_OK);
}
