// The application object. The framework's entry point finds it through
// AfxGetApp, calls InitInstance once and ends the process when it returns.
// Commands that no dialog table routes (F1's ID_HELP) reach its own table.
#pragma once

#include "platform/Dialog.h"

#include <cstddef>

#ifndef ID_HELP
#define ID_HELP 0xE146u
#endif
// Help topics of dialogs are this plus the dialog's template id.
#ifndef HID_BASE_RESOURCE
#define HID_BASE_RESOURCE 0x00020000u
#endif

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

    // Runs the table's handler for a command that came from pSource; false
    // when no entry routes it.
    bool OnCmdMsg(UINT nID, CDialog* pSource);

    // Asks the help viewer for the source dialog's topic in the help file
    // named after the program.
    void OnHelp();

    CWnd* m_pMainWnd = nullptr;

protected:
    static const platform::AppCommandMap s_messageMap;

private:
    CDialog* m_pCommandSource = nullptr;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
