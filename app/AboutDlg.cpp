#include "app/AboutDlg.h"

#include "res/Strings.h"
#include "res/resource.h"

// No entries of its own: OK and Cancel go to the base dialog.
const platform::MessageMap CAboutDlg::s_messageMap = {&CDialog::s_messageMap, nullptr, 0};

const platform::MessageMap* CAboutDlg::GetMessageMap() const { return &s_messageMap; }

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The template's are the Traditional Chinese ones; another language's
    // user reads them in English.
    SetCaption(LoadResString(IDS_ABOUT_CAPTION));
    m_btnOK.SetWindowText(LoadResString(IDS_ABOUT_OK));
    return TRUE;  // the focus goes to the first tab stop, the button
}
