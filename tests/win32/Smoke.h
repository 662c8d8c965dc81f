// What the Windows smoke tests share: counted checks, the real program
// started from beside the test, and waits for its dialogs, all from outside
// the program through window messages.
#pragma once

#include "res/Strings.h"
#include "res/resource.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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

inline std::string U8(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                            nullptr);
    return out;
}

// A text of the program's table in the language it chose for this user (as
// the program chooses: by the user's interface language), %1 filled in.
inline std::string ProgramText(unsigned id, const std::string& name = std::string())
{
    std::string text = LoadResString(id, LanguageForLangId(GetUserDefaultUILanguage()));
    const std::size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// Run again for a Traditional Chinese user (QUORVALE_SMOKE_LANGUAGE=zh-Hant,
// with that locale under Wine): the program's texts must be the Chinese ones.
inline void CheckLanguageAsked()
{
    const char* asked = std::getenv("QUORVALE_SMOKE_LANGUAGE");
    if (asked && std::string(asked) == "zh-Hant")
        Check(LanguageForLangId(GetUserDefaultUILanguage()) == ResLanguage::TraditionalChinese,
              "the user's interface language is Traditional Chinese (the zh_TW locale is there)");
}

inline std::wstring ProgramWideText(unsigned id)
{
    const std::string text = ProgramText(id);
    std::wstring wide(text.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    return wide;
}

inline bool WaitGone(HWND window)
{
    for (int i = 0; i < 400 && IsWindow(window) && IsWindowVisible(window); ++i)
        Sleep(50);
    return !IsWindow(window) || !IsWindowVisible(window);
}

// A dialog or box of the process owned by owner, with that caption unless null.
inline HWND OwnedBy(DWORD pid, HWND owner, const wchar_t* caption)
{
    return WaitFor(pid, [=](HWND w) {
        return GetWindow(w, GW_OWNER) == owner && (!caption || Text(w) == caption);
    });
}

// A message box: its text (the static with id 0xFFFF), closed with OK.
// QUORVALE_SMOKE_HOLD=N keeps it up N seconds first (for screenshots).
inline std::string CloseBox(HWND box)
{
    const std::string text = box ? U8(Text(GetDlgItem(box, 0xFFFF))) : std::string("(no box)");
    if (const char* hold = std::getenv("QUORVALE_SMOKE_HOLD"))
        Sleep(static_cast<DWORD>(std::atoi(hold)) * 1000);
    if (box) {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        WaitGone(box);
    }
    return text;
}

inline void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Which of the main dialog's controls are enabled, as 1s and 0s in the order
// Add File, ExifTag Correct, Check, Delete All, Exit, the list.
inline std::string Enabled(HWND dialog)
{
    std::string s;
    for (int id : {IDC_ADD_FILE, IDC_CORRECT, IDC_CHECK, IDC_DELETE_ALL, IDCANCEL, IDC_FILE_LIST})
        s += IsWindowEnabled(GetDlgItem(dialog, id)) ? '1' : '0';
    return s;
}

inline std::vector<std::wstring> ListItems(HWND list)
{
    std::vector<std::wstring> items;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int n = static_cast<int>(SendMessageW(list, LB_GETTEXTLEN, i, 0));
        if (n < 0)
            break;  // the list changed meanwhile
        std::wstring item(static_cast<std::size_t>(n) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        item.resize(static_cast<std::size_t>(n));
        items.push_back(item);
    }
    return items;
}

// Starts quorvale.exe from the folder of this test program, with the rest
// of its command line and in the given folder when they are not empty;
// false (with the reason printed) when it cannot be started.
inline bool StartProgram(PROCESS_INFORMATION& process, const std::wstring& arguments = std::wstring(),
                         const std::wstring& folder = std::wstring())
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
    if (!arguments.empty())
        command += L" " + arguments;
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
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
