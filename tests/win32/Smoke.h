// What the Windows smoke tests share: counted checks, the real program
// started from beside the test, and waits for its dialogs, all from outside
// the program through window messages.
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

namespace smoke {

inline int g_failures = 0;
inline int g_checks = 0;

inline void Check(bool ok, const std::string& what)
{
    ++g_checks;
    if (!ok)
        ++g_failures;
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
}

// Prints the count and gives the test's exit status.
inline int Summary()
{
    std::printf("%d passed, %d failed\n", g_checks - g_failures, g_failures);
    return g_failures == 0 ? 0 : 1;
}

inline std::wstring Text(HWND window)
{
    const int n = static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    if (n <= 0)
        return std::wstring();
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

struct Find {
    DWORD pid;
    std::function<bool(HWND)> match;
    HWND found = nullptr;
};

inline BOOL CALLBACK EnumTop(HWND window, LPARAM param)
{
    auto* find = reinterpret_cast<Find*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (pid == find->pid && IsWindowVisible(window) && lstrcmpW(cls, L"#32770") == 0
        && find->match(window)) {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level dialog of the process that matches, waiting up to 20 s.
inline HWND WaitFor(DWORD pid, const std::function<bool(HWND)>& match)
{
    for (int i = 0; i < 400; ++i) {
        Find find{pid, match};
        EnumWindows(EnumTop, reinterpret_cast<LPARAM>(&find));
        if (find.found)
            return find.found;
        Sleep(50);
    }
    return nullptr;
}

// Starts quorvale.exe from the folder of this test program; false (with
// the reason printed) when it cannot be started.
inline bool StartProgram(PROCESS_INFORMATION& process)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe(self);
    exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"quorvale.exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    process = PROCESS_INFORMATION{};
    std::wstring command = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("cannot start quorvale.exe: error %lu\n", GetLastError());
        return false;
    }
    return true;
}

// Whatever happened, the program does not outlive the test.
inline void EndProgram(PROCESS_INFORMATION& process)
{
    if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace smoke
