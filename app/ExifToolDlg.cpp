#include "app/ExifToolDlg.h"

#include "app/AboutDlg.h"
#include "platform/Gdi.h"
#include "platform/Menu.h"
#include "res/Strings.h"
#include "res/resource.h"

const platform::MessageMapEntry CExifToolDlg::s_entries[] = {
    ON_WM_SYSCOMMAND(&CExifToolDlg::OnSysCommand),
    ON_WM_PAINT(&CExifToolDlg::OnPaint),
    ON_WM_QUERYDRAGICON(&CExifToolDlg::OnQueryDragIcon),
    ON_BN_CLICKED(IDC_ADD_FILE, &CExifToolDlg::OnAddFile),
    ON_BN_CLICKED(IDC_CHECK, &CExifToolDlg::OnCheck),
    ON_BN_CLICKED(IDC_CORRECT, &CExifToolDlg::OnExifTagCorrect),
    ON_BN_CLICKED(IDC_DELETE_ALL, &CExifToolDlg::OnDeleteAll),
    ON_LBN_SELCHANGE(IDC_FILE_LIST, &CExifToolDlg::OnSelchangeFileList),
    ON_WM_DROPFILES(&CExifToolDlg::OnDropFiles),
    ON_WM_VKEYTOITEM(&CExifToolDlg::OnVKeyToItem),
};
const platform::MessageMap CExifToolDlg::s_messageMap = {
    &CDialog::s_messageMap, CExifToolDlg::s_entries,
    sizeof s_entries / sizeof s_entries[0]};

const platform::MessageMap* CExifToolDlg::GetMessageMap() const { return &s_messageMap; }

CExifToolDlg::CExifToolDlg(CWnd* pParent)
    : CDialog(IDD_MAIN_DIALOG, pParent),
      m_nImageWidth(0),
      m_nImageHeight(0),
      m_nExifWidth(0),
      m_nExifHeight(0),
      m_hIcon(platform::LoadAppIcon(IDR_MAINFRAME))
{
}

CExifToolDlg::~CExifToolDlg() = default;

void CExifToolDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CORRECT, m_btnCorrect);
    DDX_Control(pDX, IDC_CHECK, m_btnCheck);
    DDX_Control(pDX, IDC_DELETE_ALL, m_btnDeleteAll);
    DDX_Control(pDX, IDC_FILE_LIST, m_lstFiles);
}

BOOL CExifToolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // The About item goes at the end of the system menu; its command lies in
    // the range of system commands.
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != nullptr) {
        const char* pszAboutMenu = LoadResString(IDS_ABOUTBOX);
        if (pszAboutMenu != nullptr && *pszAboutMenu != '\0') {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, pszAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    DragAcceptFiles();

    m_btnCheck.EnableWindow(FALSE);
    m_btnCorrect.EnableWindow(FALSE);
    m_btnDeleteAll.EnableWindow(FALSE);
    AddStartPaths();
    return TRUE;  // the focus goes to the first tab stop
}

void CExifToolDlg::OnSysCommand(UINT nID, std::intptr_t lParam)
{
    // The low four bits of a system command are the platform's own.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CExifToolDlg::OnPaint()
{
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<std::uintptr_t>(dc.GetSafeHdc()), 0);

        // The icon centred in the client rectangle.
        const int cxIcon = platform::GetSystemMetrics(SM_CXICON);
        const int cyIcon = platform::GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        const int x = (rect.Width() - cxIcon + 1) / 2;
        const int y = (rect.Height() - cyIcon + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

// The icon shown while the minimised dialog is dragged.
platform::IconHandle CExifToolDlg::OnQueryDragIcon() { return m_hIcon; }
