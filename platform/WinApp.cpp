#include "platform/WinApp.h"

#include "platform/Ui.h"

namespace {
CWinApp* g_pApp = nullptr;
}  // namespace

const platform::AppCommandMap CWinApp::s_messageMap = {nullptr, nullptr, 0};

CWinApp::CWinApp() { g_pApp = this; }

CWinApp::~CWinApp()
{
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

const platform::AppCommandMap* CWinApp::GetMessageMap() const { return &s_messageMap; }

bool CWinApp::OnCmdMsg(UINT nID, CDialog* pSource)
{
    for (const platform::AppCommandMap* map = GetMessageMap(); map; map = map->base) {
        for (std::size_t i = 0; i < map->count; ++i) {
            if (map->entries[i].id != nID)
                continue;
            CDialog* const pPrevious = m_pCommandSource;
            m_pCommandSource = pSource;
            map->entries[i].call(*this);
            m_pCommandSource = pPrevious;
            return true;
        }
    }
    return false;
}

void CWinApp::OnHelp()
{
    const UINT topic = HID_BASE_RESOURCE + (m_pCommandSource ? m_pCommandSource->GetTemplateId() : 0);
    if (platform::UiBackend* ui = platform::GetUiBackend())
        ui->ShowHelp(platform::GetAppDisplayName() + ".HLP", topic);
}

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }
