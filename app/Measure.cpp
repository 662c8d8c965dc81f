// Check's step, through the list pass: one list item's file measured by
// the per-file job, the library's boxes shown, the item's outcome kept, the
// record mirrored, and a failure shown in its box.
#include "app/ExifToolDlg.h"
#include "commands/ListPass.h"
#include "commands/FailureBox.h"

void CExifToolDlg::MeasureListItem(int nIndex)
{
    const PassTally tally = PassOverItems(nIndex, 1, JobMode::Check);
    if (tally.failure)
        ShowFailureBox(m_hWnd, tally.failure);
}
