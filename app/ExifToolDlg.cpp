/*
 * Wires the main dialog together: it routes window messages and button clicks to handlers, sets up
 * the controls and system menu, and decides what closing, Escape and F8 do. Messages and clicks
 * come in through the message map, while OK, Cancel and keys come in through virtual overrides.
 * Nearly all of these paths depend on IsRunning(): during a run, a request to close becomes a
 * request to stop, and the dialog ends only once the run has stopped. The enabling flags set up
 * here are shared with the list's handlers, which turn them on and off later.
 */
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
    ON_WM_ENDSESSION(&CExifToolDlg::OnEndSession),
};
// Chained to the base map, so a message without an entry above can still find its handler in
// CDialog's.
const platform::MessageMap CExifToolDlg::s_messageMap = {
    &CDialog::s_messageMap, CExifToolDlg::s_entries,
    sizeof s_entries / sizeof s_entries[0]};

const platform::MessageMap* CExifToolDlg::GetMessageMap() const { return &s_messageMap; }

CExifToolDlg::CExifToolDlg(CWnd* pParent)
    : CDialog(IDD_MAIN_DIALOG, pParent),
      m_hIcon(platform::LoadAppIcon(IDR_MAINFRAME))
{
    // The list takes its items' presentation from m_outcomes, the same object the status line and
    // SelectNextProblem read.
    m_lstFiles.SetItemPresenter(&m_outcomes);
}

CExifToolDlg::~CExifToolDlg() = default;

void CExifToolDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CORRECT, m_btnCorrect);
    DDX_Control(pDX, IDC_CHECK, m_btnCheck);
    DDX_Control(pDX, IDC_DELETE_ALL, m_btnDeleteAll);
    DDX_Control(pDX, IDC_FILE_LIST, m_lstFiles);
    DDX_Control(pDX, IDC_ADD_FILE, m_btnAddFile);
    DDX_Control(pDX, IDC_STATUS, m_stcStatus);
    DDX_Control(pDX, IDC_PROGRESS, m_prgRun);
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
        const char* pszUndoMenu = LoadResString(IDS_UNDO_LAST);
        if (pszUndoMenu != nullptr && *pszUndoMenu != '\0')
            pSysMenu->AppendMenu(MF_STRING, IDM_UNDO_LAST, pszUndoMenu);
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // The flags start out true, so they are cleared before the first UpdateEnabling. AddStartPaths
    // has to come after this: through EnableForList it turns Correct and Delete All back on when
    // the list is not empty, and a later reset would undo that.
    m_bCheckOn = false;
    m_bCorrectOn = false;
    m_bDeleteAllOn = false;
    UpdateEnabling();
    m_prgRun.ShowWindow(SW_HIDE);
    m_btnAddFile.SetToolTip(LoadResString(IDS_ADD_FILE_TIP));
    AddStartPaths();
    return TRUE;  // the focus goes to the first tab stop
}

void CExifToolDlg::OnSysCommand(UINT nID, std::intptr_t lParam)
{
    // The low four bits of a system command are the platform's own.
    if (IsRunning() && (nID & 0xFFF0) == SC_CLOSE) {
        StopRun(true);  // the dialog closes once the run has stopped
        return;
    }
    // The masked value is compared, so both menu identifiers must have their low four bits clear
    // to match.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        if (IsRunning())
            return;  // nothing else starts while a command runs
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else if ((nID & 0xFFF0) == IDM_UNDO_LAST) {
        OnUndoLastCorrection();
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
        // The added 1 rounds an odd margin up: a client width of 37 with a 32-pixel icon gives (37
        // - 32 + 1) / 2 = 3.
        const int x = (rect.Width() - cxIcon + 1) / 2;
        const int y = (rect.Height() - cyIcon + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

// The icon shown while the minimised dialog is dragged.
platform::IconHandle CExifToolDlg::OnQueryDragIcon() { return m_hIcon; }

void CExifToolDlg::OnOK()
{
    // The handlers of Check and the correction end the dialog with IDCANCEL after such a stop, so
    // OK pressed during either does not return IDOK.
    if (IsRunning())
        StopRun(true);
    else
        CDialog::OnOK();
}

void CExifToolDlg::OnCancel()
{
    if (IsRunning())
        StopRun(true);
    else
        CDialog::OnCancel();
}

BOOL CExifToolDlg::PreTranslateKey(UINT nChar, BOOL bShift)
{
    if (nChar == VK_ESCAPE && IsRunning()) {
        StopRun(false);  // stops the run, not the program
        return TRUE;
    }
    // F8 is consumed even when no item qualifies.
    if (nChar == VK_F8) {
        SelectNextProblem(bShift != FALSE);
        return TRUE;
    }
    return FALSE;
}

void CExifToolDlg::SelectNextProblem(bool bBackward)
{
    const int nCount = m_lstFiles.GetCount();
    const int nFrom = m_lstFiles.GetCurSel();
    // Counting up to nCount brings the search back to the selected item last, so a lone problem is
    // found again. An empty list skips the loop.
    for (int step = 1; step <= nCount; ++step) {
        int nIndex = 0;
        // With nothing selected, the search starts at the first item, or backward at the last.
        if (nFrom < 0)
            nIndex = bBackward ? nCount - step : step - 1;
        else
            nIndex = ((nFrom + (bBackward ? -step : step)) % nCount + nCount) % nCount;
        // Adding nCount keeps the remainder from going negative: going back one step from item 0
        // of 5 gives (-1 + 5) % 5 = 4, the last item.
        const ItemOutcome* outcome = m_outcomes.Find(m_lstFiles.GetItemData(nIndex));
        if (outcome && COutcomes::IsProblem(*outcome)) {
            m_lstFiles.SetCurSel(nIndex);
            OnSelchangeFileList();  // as if the user had selected it
            return;
        }
    }
}
