// The application object. The framework's entry point finds it through
// AfxGetApp, calls InitInstance once and ends the process when it returns.
// Commands that no dialog table routes (F1's ID_HELP) reach its own table.
#pragma once

#include "platform/MessageMap.h"
#include "platform/Ui.h"
#include "platform/Window.h"

#include <cstddef>
#include <string>
#include <vector>

// The framework's help command, and the base of dialogs' help topics (this
// plus the dialog's template id). The framework's own numbers, which
// <windows.h> does not hold.
constexpr UINT ID_HELP = 0xE146u;
constexpr UINT HID_BASE_RESOURCE = 0x00020000u;

class CWinApp;

namespace platform {

struct AppCommandEntry {
    UINT id;
    void (*call)(CWinApp&);
};

struct AppCommandMap {
    const AppCommandMap* base;
    const AppCommandEntry* entries;
    std::size_t count;
};

template <auto F> void CallAppCommand(CWinApp& app) { (static_cast<ClassOf<F>&>(app).*F)(); }

}  // namespace platform

#define ON_APP_COMMAND(id, fn) {(id), &platform::CallAppCommand<fn>}

class CWinApp {
public:
    CWinApp();  // registers itself as the application object
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual const platform::AppCommandMap* GetMessageMap() const;

    // Runs the table's handler for a command that came from the dialog of
    // template nSourceTemplate; false when no entry routes it.
    bool OnCmdMsg(UINT nID, UINT nSourceTemplate);

    // Asks the help viewer for the source dialog's topic in the help file
    // named after the program.
    void OnHelp();

    CWnd* m_pMainWnd = nullptr;
    // The program's arguments after its own name, in UTF-8, as the backend's
    // entry point read them from the system.
    std::vector<std::string> m_arguments;

protected:
    static const platform::AppCommandMap s_messageMap;

private:
    UINT m_nCommandSource = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

namespace platform {
// The start-up of both programs: installs the backend, hands the arguments
// to the application object, runs its InitInstance (which returns when the
// main dialog ends) and takes the backend away again. What escapes
// InitInstance is reported in a box without an owner, and the result is then
// 1; otherwise 0.
int RunApplication(UiBackend& backend, std::vector<std::string> arguments = {}) noexcept;
}  // namespace platform
