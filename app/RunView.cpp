// What a command's run touches of the dialog (CRunView): the items' paths,
// their outcomes, the status line, the progress bar, and the Stop button.
#include "app/ExifToolDlg.h"

#include "res/Strings.h"
#include "res/resource.h"

bool CExifToolDlg::GetItemPath(int nIndex, std::string& strPath) const
{
    return m_lstFiles.GetText(nIndex, strPath) != LB_ERR;
}

std::string CExifToolDlg::GetFoundUnder(int nIndex) const
{
    std::string strPath;
    if (m_lstFiles.GetText(nIndex, strPath) == LB_ERR)
        return std::string();
    const auto found = m_foundUnder.find(strPath);
    return found == m_foundUnder.end() ? std::string() : found->second;
}

void CExifToolDlg::RecordOutcome(int nIndex, const FileReport& report, const std::string& failureText)
{
    if (nIndex < 0 || nIndex >= m_lstFiles.GetCount())
        return;
    // The item carries its record's number, so that the record moves with it;
    // setting the data, even unchanged, draws the row anew.
    const std::uint32_t data = m_outcomes.Record(m_lstFiles.GetItemData(nIndex), report, failureText);
    m_lstFiles.SetItemData(nIndex, data);
}

void CExifToolDlg::ShowStatus(const std::string& text, const std::string& path)
{
    m_stcStatus.SetWindowText(text.c_str(), path);
}

void CExifToolDlg::ShowProgress(int nDone, int nTotal)
{
    if (!m_prgRun.IsWindowVisible()) {
        m_prgRun.SetRange32(0, nTotal);
        m_prgRun.ShowWindow(SW_SHOW);
    }
    m_prgRun.SetPos(nDone);
}

void CExifToolDlg::HideProgress() { m_prgRun.ShowWindow(SW_HIDE); }

void CExifToolDlg::SetRunning(CListPass* pPass, bool bCorrecting)
{
    // The correction's button reads "Stop" while its run goes on.
    if (bCorrecting && !m_bCorrecting) {
        m_strCorrectCaption = m_btnCorrect.GetWindowText();
        m_btnCorrect.SetWindowText(LoadResString(IDS_STOP));
    } else if (!bCorrecting && m_bCorrecting) {
        m_btnCorrect.SetWindowText(m_strCorrectCaption.c_str());
    }
    m_pPass = pPass;
    m_bCorrecting = bCorrecting;
    UpdateEnabling();
}
