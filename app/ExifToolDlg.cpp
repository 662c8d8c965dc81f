#include "app/ExifToolDlg.h"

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
      m_hIcon(nullptr)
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

    m_btnCheck.EnableWindow(FALSE);
    m_btnCorrect.EnableWindow(FALSE);
    m_btnDeleteAll.EnableWindow(FALSE);
    return TRUE;
}

void CExifToolDlg::OnSysCommand(UINT, std::intptr_t) {}

void CExifToolDlg::OnPaint() {}

platform::IconHandle CExifToolDlg::OnQueryDragIcon() { return m_hIcon; }
