/*
 * Holds one pointer to the current application object, routes commands through its tables and runs
 * the program between installing a backend and putting the previous one back. A CWinApp must be
 * constructed before RunApplication, because without one InitInstance is skipped.
 */
#include "platform/WinApp.h"

#include "platform/ErrorReport.h"

#include <utility>

namespace {
CWinApp* g_pApp = nullptr;
}  // namespace

const platform::AppCommandMap CWinApp::s_messageMap = {nullptr, nullptr, 0};

CWinApp::CWinApp() { g_pApp = this; }

CWinApp::~CWinApp()
{
    // A later object may have taken the pointer over; destroying the earlier one must not clear
    // it.
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

const platform::AppCommandMap* CWinApp::GetMessageMap() const { return &s_messageMap; }

bool CWinApp::OnCmdMsg(UINT nID, UINT nSourceTemplate)
{
    // Derived tables come before their bases and the first match ends the search, so a derived
    // entry overrides a base entry with the same id.
    for (const platform::AppCommandMap* map = GetMessageMap(); map; map = map->base) {
        for (std::size_t i = 0; i < map->count; ++i) {
            if (map->entries[i].id != nID)
                continue;
            // Saved and put back because a handler can lead to another command, which would
            // otherwise leave its own source behind.
            const UINT nPrevious = m_nCommandSource;
            m_nCommandSource = nSourceTemplate;
            map->entries[i].call(*this);
            m_nCommandSource = nPrevious;
            return true;
        }
    }
    return false;
}

void CWinApp::OnHelp()
{
    // Template 102 gives 0x20066; with no command running the source is 0, giving the bare base.
    const UINT topic = HID_BASE_RESOURCE + m_nCommandSource;
    if (platform::UiBackend* ui = platform::GetUiBackend())
        ui->ShowHelp(platform::GetAppDisplayName() + ".HLP", topic);
}

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }

namespace platform {

int RunApplication(UiBackend& backend, std::vector<std::string> arguments) noexcept
{
    UiBackend* const previous = SetUiBackend(&backend);
    // FALSE, as always here: the program ends without a message loop.
    const bool ran = RunGuarded(nullptr, [&arguments] {
        if (CWinApp* app = AfxGetApp()) {
            app->m_arguments = std::move(arguments);
            app->InitInstance();
        }
    });
    SetUiBackend(previous);
    return ran ? 0 : 1;
}

}  // namespace platform
