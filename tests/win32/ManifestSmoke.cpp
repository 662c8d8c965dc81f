// Starts the real Windows program and checks from outside that its embedded
// manifest took effect: the loader gave it the common controls 6, so its
// buttons and its list belong to the window classes those register, not to
// the system's classic ones that this program (which has no manifest) gets.
// quorvale.exe is found next to this program.
#include "res/resource.h"
#include "Smoke.h"

#include <string>

namespace {

using smoke::Check;

// The atom of the class this process gets for a system class name.
ATOM ClassicAtom(const wchar_t* name)
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    return static_cast<ATOM>(GetClassInfoExW(nullptr, name, &info));
}

ATOM AtomOf(HWND window) { return static_cast<ATOM>(GetClassLongPtrW(window, GCW_ATOM)); }

}  // namespace

int main()
{
    PROCESS_INFORMATION process;
    if (!smoke::StartProgram(process))
        return 1;
    const HWND main =
        smoke::WaitFor(process.dwProcessId, [](HWND w) { return smoke::Text(w) == L"Quorvale"; });
    Check(main != nullptr, "the program starts and shows its main dialog");
    if (main) {
        const HWND button = GetDlgItem(main, IDC_ADD_FILE);
        const HWND list = GetDlgItem(main, IDC_FILE_LIST);
        Check(button && AtomOf(button) != ClassicAtom(L"Button"),
              "its buttons are the common controls 6 buttons (visual styles)");
        Check(list && AtomOf(list) != ClassicAtom(L"ListBox"), "its list is the common controls 6 list");
        PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        DWORD code = 1;
        const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0 &&
                           GetExitCodeProcess(process.hProcess, &code) && code == 0;
        Check(ended, "Exit ends it with status 0");
    }
    smoke::EndProgram(process);
    return smoke::Summary();
}
