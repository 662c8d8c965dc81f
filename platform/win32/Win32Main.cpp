// The program's entry point on Windows: the framework's start-up with the
// Win32 backend and the arguments of the UTF-16 command line; it returns
// when the main dialog ends, and the process then ends without a message
// loop of its own.
#include "platform/win32/Win32Arguments.h"
#include "platform/win32/Win32Ui.h"

#include "platform/WinApp.h"
#include "res/Strings.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // The program's texts in the language of the user's interface.
    SetResLanguage(LanguageForLangId(GetUserDefaultUILanguage()));
    platform::win32::Win32Ui ui(instance);
    return platform::RunApplication(ui, platform::win32::ProgramArguments(GetCommandLineW()));
}
