#include "app/AboutDlg.h"

#include "res/resource.h"

// No entries of its own: OK and Cancel go to the base dialog.
const platform::MessageMap CAboutDlg::s_messageMap = {&CDialog::s_messageMap, nullptr, 0};

const platform::MessageMap* CAboutDlg::GetMessageMap() const { return &s_messageMap; }

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
