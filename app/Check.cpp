#include "app/ExifToolDlg.h"
#include "res/Strings.h"
#include "commands/CurrentFile.h"
#include "commands/ListPass.h"
#include "commands/FailureBox.h"
#include "platform/ErrorReport.h"
#include "res/resource.h"

#include <cstdio>

void CExifToolDlg::OnCheck()
{
    if (IsRunning())
        return;
    const int nIndex = m_lstFiles.GetCurSel();
    // After Check's last box the focus is on the list, on the item checked.
    PassTally tally;
    try {
        tally = PassOverItems(nIndex, 1, JobMode::Check);
    } catch (...) {
        // What truly escapes the run (memory before it began): the
        // framework's report.
        ShowSelectedOutcome();
        if (ClosingAfterRun()) {
            EndDialog(IDCANCEL);
            return;
        }
        FocusOnList();
        platform::ReportCurrentException(m_hWnd);
        FocusOnList();
        return;
    }
    ShowSelectedOutcome();
    if (ClosingAfterRun()) {
        EndDialog(IDCANCEL);  // closed while the file was measured
        return;
    }
    if (tally.failure) {
        FocusOnList();
        ShowFailureBox(m_hWnd, tally.failure);
        FocusOnList();
        return;
    }

    const ItemOutcome* outcome = m_outcomes.Find(m_lstFiles.GetItemData(nIndex));
    if (outcome && outcome->outcome == Outcome::OnlineOnly) {
        // Nothing was read: the four numbers would only be the zeros of the reset.
        std::string strPath;
        m_lstFiles.GetText(nIndex, strPath);
        platform::ShowMessageBox(m_hWnd, FormatRes(IDS_ONLINE_ONLY_BOX, {strPath}).c_str(), nullptr,
                                 MB_OK | MB_ICONINFORMATION);
        FocusOnList();
        return;
    }

    // The four numbers of the item's outcome: 0 for a tag not found or a
    // frame size not read.
    const ItemOutcome none;
    const ItemOutcome& measured = outcome ? *outcome : none;
    char szReport[100];
    std::snprintf(szReport, sizeof szReport,
                  "Exif Info Width: %d, Height: %d \r\nImage Info Width: %d, Height: %d",
                  static_cast<int>(measured.nExifWidth), static_cast<int>(measured.nExifHeight),
                  static_cast<int>(measured.nFrameWidth), static_cast<int>(measured.nFrameHeight));
    platform::ShowMessageBox(m_hWnd, szReport, nullptr, MB_OK);
    FocusOnList();
}
