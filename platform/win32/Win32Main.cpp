// The framework's entry point on Windows: installs the Win32 backend and runs
// the application object's InitInstance, which returns when the main dialog
// ends; the process then ends without a message loop of its own.
#include "platform/win32/Win32Ui.h"

#include "platform/WinApp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    platform::win32::Win32Ui ui(instance);
    platform::SetUiBackend(&ui);
    if (CWinApp* app = AfxGetApp())
        app->InitInstance();
    platform::SetUiBackend(nullptr);
    return 0;
}
