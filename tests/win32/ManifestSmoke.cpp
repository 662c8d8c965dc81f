// Starts the real Windows program and checks from outside that its embedded
// manifest took effect: the loader gave it the common controls 6, so its
// buttons and its list belong to the window classes those register, not to
// the system's classic ones that this program (which has no manifest) gets.
// quorvale.exe is found next to this program.
#include <windows.h>

#include "res/resource.h"

#include <cstdio>
#include <string>

namespace {

int g_failures = 0;
int g_checks = 0;

void Check(bool ok, const char* what)
{
    ++g_checks;
    if (!ok)
        ++g_failures;
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    std::fflush(stdout);
}

struct Find {
    DWORD pid;
    HWND found = nullptr;
};

BOOL CALLBACK EnumTop(HWND window, LPARAM param)
{
    auto* find = reinterpret_cast<Find*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t caption[32] = {};
    GetWindowTextW(window, caption, 32);
    if (pid == find->pid && IsWindowVisible(window) && lstrcmpW(caption, L"Quorvale") == 0) {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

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
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe(self);
    exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"quorvale.exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("cannot start quorvale.exe: error %lu\n", GetLastError());
        return 1;
    }

    Find find{process.dwProcessId};
    for (int i = 0; i < 400 && !find.found; ++i) {
        EnumWindows(EnumTop, reinterpret_cast<LPARAM>(&find));
        if (!find.found)
            Sleep(50);
    }
    Check(find.found != nullptr, "the program starts and shows its main dialog");
    if (find.found) {
        const HWND button = GetDlgItem(find.found, IDC_ADD_FILE);
        const HWND list = GetDlgItem(find.found, IDC_FILE_LIST);
        Check(button && AtomOf(button) != ClassicAtom(L"Button"),
              "its buttons are the common controls 6 buttons (visual styles)");
        Check(list && AtomOf(list) != ClassicAtom(L"ListBox"), "its list is the common controls 6 list");
        PostMessageW(find.found, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        DWORD code = 1;
        const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0 &&
                           GetExitCodeProcess(process.hProcess, &code) && code == 0;
        Check(ended, "Exit ends it with status 0");
    }
    if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    std::printf("%d passed, %d failed\n", g_checks - g_failures, g_failures);
    return g_failures == 0 ? 0 : 1;
}
