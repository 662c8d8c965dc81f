/*
 * Lets a test act as the user of the real dialog. Run keeps the dialog on the calling thread and
 * starts a second thread, which finds the window by polling, runs the script and then clicks
 * Cancel so that the modal loop returns. The helpers press buttons by posting messages and read
 * controls by sending them, and the fixture installs the Win32 backend for as long as it lives.
 */
#include "support/Win32Driver.h"
#include "support/TestStateFolder.h"

#include <thread>

namespace win32test {

bool WaitUntil(const std::function<bool()>& done, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (done())
            return true;
        Sleep(20);
    }
    // One last check after the final sleep: 30,000 ms means 1,500 polls and then this one.
    return done();
}

namespace {

struct FindOwned {
    HWND owner;
    const wchar_t* caption;
    HWND found = nullptr;
};

BOOL CALLBACK MatchOwned(HWND window, LPARAM param)
{
    auto* find = reinterpret_cast<FindOwned*>(param);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    // #32770 is the system's window class for dialogs and message boxes. The owner must match
    // exactly, so a null owner finds only windows without one.
    if (IsWindowVisible(window) && lstrcmpW(cls, L"#32770") == 0 && GetWindow(window, GW_OWNER) == find->owner
        && (!find->caption || lstrcmpW(text, find->caption) == 0)) {
        find->found = window;
        // Returning FALSE stops the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND WaitForWindow(DWORD thread, HWND owner, const wchar_t* caption)
{
    FindOwned find{owner, caption};
    WaitUntil([&] {
        EnumThreadWindows(thread, MatchOwned, reinterpret_cast<LPARAM>(&find));
        return find.found != nullptr;
    });
    return find.found;
}

void Click(HWND dialog, int id)
{
    // Posting returns at once. A sent click that opens a modal box would hold the script's thread
    // until that box closed, and the script could not answer it.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

int Count(HWND main) { return static_cast<int>(SendMessageW(GetDlgItem(main, IDC_FILE_LIST), LB_GETCOUNT, 0, 0)); }

std::wstring Item(HWND main, int index)
{
    HWND list = GetDlgItem(main, IDC_FILE_LIST);
    // LB_GETTEXTLEN leaves out the terminating NUL that LB_GETTEXT writes, hence the extra
    // character, which the resize drops again. The index must be that of an existing item.
    std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, index, 0)) + 1, L'\0');
    const LRESULT length = SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

bool Enabled(HWND main, int id) { return IsWindowEnabled(GetDlgItem(main, id)) != FALSE; }

std::wstring Text(HWND dialog, int id)
{
    wchar_t text[1024] = {};
    GetDlgItemTextW(dialog, id, text, 1024);
    return text;
}

void Dismiss(HWND box)
{
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Waiting for the window to go keeps the next search from finding the same box again.
    WaitUntil([&] { return !IsWindow(box); });
}

Win32DialogTest::Win32DialogTest() : ui(GetModuleHandleW(nullptr))
{
    previous = platform::SetUiBackend(&ui);
    UseTestStateFolder();  // the dialog's journals go there, not into the user's folder
}

Win32DialogTest::~Win32DialogTest() { platform::SetUiBackend(previous); }

void Win32DialogTest::Run(const std::function<void(HWND main)>& script)
{
    // Taken before the second thread starts, since the dialog's windows belong to this one.
    const DWORD thread = GetCurrentThreadId();
    std::thread user([&] {
        const HWND main = WaitForWindow(thread, nullptr, L"Quorvale");
        ASSERT_NE(main, nullptr);
        uiThread = thread;
        script(main);
        Click(main, IDCANCEL);
    });
    dlg.DoModal();
    // The script has to be finished before Run returns, as the thread uses this function's locals
    // by reference.
    user.join();
}

}  // namespace win32test
