// The file list: adding files through the open-file dialog, removing the
// selected item or all of them, what each step enables (UpdateEnabling, the
// one place that enables the controls), the status line under the list (the
// selected item's outcome or the last run's summary) and the focus on it.
// The commands call these; they call nothing of the commands' nor of the
// dialog's other files.
#include "app/ExifToolDlg.h"

#include "platform/files/Directory.h"
#include "platform/files/Paths.h"

#include <string>

void CExifToolDlg::OnAddFile()
{
    if (IsRunning())
        return;  // the list stays as the running command found it
    platform::OpenFileRequest request;
    request.owner = m_hWnd;
    request.flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filterLabel = "JPG Files (*.JPG)";
    request.filterPattern = "*.jpg";

    // The answer is as long as the choice needs: a whole folder of photos fits.
    std::string answer;
    std::size_t nFileOffset = 0;
    const int nResult = platform::RunOpenFileDialog(request, answer, &nFileOffset);

    if (nResult == IDOK && nFileOffset > 0 && nFileOffset <= answer.size()) {
        // The directory is the answer's first nFileOffset - 1 bytes, then one separator.
        std::string strDirectory(answer, 0, nFileOffset - 1);
        strDirectory += platform::kPathSeparator;

        m_lstFiles.SetRedraw(FALSE);  // the list is drawn once, with all of them
        std::size_t nCursor = nFileOffset;
        while (nCursor < answer.size() && answer[nCursor] != '\0') {
            std::size_t nEnd = answer.find('\0', nCursor);
            if (nEnd == std::string::npos)
                nEnd = answer.size();
            const std::string strPath = strDirectory + answer.substr(nCursor, nEnd - nCursor);
            // A folder chosen alone is opened by the dialog itself; one among
            // several files is passed over, as it is nothing to correct.
            if (platform::GetPathKind(strPath) != platform::PathKind::Folder)
                AddFilePath(strPath);
            nCursor = nEnd + 1;
        }
        m_lstFiles.SetRedraw(TRUE);
    }
    EnableForList();
}

bool CExifToolDlg::AddFilePath(const std::string& strPath, const std::string& strUnder)
{
    // Not when a listed path begins with it, letter case aside: that covers
    // the same file chosen twice.
    if (m_lstFiles.FindString(-1, strPath.c_str()) != LB_ERR)
        return false;
    m_lstFiles.AddString(strPath.c_str());
    if (!strUnder.empty())
        m_foundUnder[strPath] = strUnder;
    return true;
}

void CExifToolDlg::EnableForList()
{
    if (m_lstFiles.GetCount() != 0) {
        m_bDeleteAllOn = true;
        m_bCorrectOn = true;
    }
    UpdateEnabling();
}

void CExifToolDlg::OnDeleteAll()
{
    if (IsRunning())
        return;
    m_lstFiles.ResetContent();
    m_outcomes.Clear();
    m_foundUnder.clear();
    KeepSummary(std::string(), std::string());
    m_bDeleteAllOn = false;
    m_bCorrectOn = false;
    m_bCheckOn = false;
    UpdateEnabling();
}

void CExifToolDlg::OnSelchangeFileList()
{
    m_bCheckOn = true;  // during a run: once it is over
    UpdateEnabling();
    ShowSelectedOutcome();
}

int CExifToolDlg::OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT /*nIndex*/)
{
    if (nKey != VK_DELETE || pListBox != &m_lstFiles)
        return -1;  // the list's own handling
    if (IsRunning())
        return -2;  // nothing is removed under a running command

    // Delete removes the selected item; nothing is selected afterwards, and
    // the status line shows the last run's summary, unless that is about
    // the item removed.
    const int nSelected = m_lstFiles.GetCurSel();
    if (nSelected != LB_ERR) {
        std::string strPath;
        m_lstFiles.GetText(nSelected, strPath);
        m_lstFiles.DeleteString(nSelected);
        m_foundUnder.erase(strPath);
        if (!m_strSummaryPath.empty() && strPath == m_strSummaryPath)
            KeepSummary(std::string(), std::string());
        ShowSelectedOutcome();
        m_bCheckOn = false;
        if (m_lstFiles.GetCount() == 0) {
            m_bDeleteAllOn = false;
            m_bCorrectOn = false;
        }
        UpdateEnabling();
    }
    return -2;
}

void CExifToolDlg::UpdateEnabling()
{
    const bool bBusy = IsRunning();
    m_btnAddFile.EnableWindow(!bBusy);
    m_btnCheck.EnableWindow(!bBusy && m_bCheckOn);
    m_btnCorrect.EnableWindow(bBusy ? m_bCorrecting : m_bCorrectOn);
    m_btnDeleteAll.EnableWindow(!bBusy && m_bDeleteAllOn);
    if (m_bDropsOn != !bBusy) {
        m_bDropsOn = !bBusy;
        DragAcceptFiles(m_bDropsOn ? TRUE : FALSE);
    }
}

void CExifToolDlg::ShowSelectedOutcome()
{
    if (IsRunning())
        return;  // the status line is the run's
    const int nSelected = m_lstFiles.GetCurSel();
    if (nSelected == LB_ERR) {
        m_stcStatus.SetWindowText(m_strRunSummary.c_str(), m_strSummaryPath);
        return;
    }
    std::string strPath;
    m_lstFiles.GetText(nSelected, strPath);
    const std::uint32_t data = m_lstFiles.GetItemData(nSelected);
    m_stcStatus.SetWindowText(m_outcomes.Describe(data).c_str(), strPath, m_outcomes.DescribeBriefly(data));
}

void CExifToolDlg::KeepSummary(const std::string& strSummary, const std::string& strPath)
{
    m_strRunSummary = strSummary;
    m_strSummaryPath = strPath;
    m_stcStatus.SetWindowText(m_strRunSummary.c_str(), m_strSummaryPath);
}

void CExifToolDlg::FocusOnList()
{
    if (!ClosingAfterRun())
        m_lstFiles.SetFocus();
}
