#include "platform/win32/Win32Ui.h"
#include "platform/win32/Win32Dialog.h"

#include "platform/Dialog.h"
#include "platform/WinApp.h"

#include <cwchar>

namespace platform::win32 {

Win32Ui::Win32Ui(HINSTANCE instance) : m_instance(instance), m_wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

Win32Ui::~Win32Ui()
{
    if (m_wake)
        CloseHandle(m_wake);
}

void Win32Ui::PumpEvents(int maxWaitMs)
{
    // As a dialog box's own loop does: each message through the filter
    // hooks (where the dialog sees its keys first), then the dialog's
    // keyboard handling, then the window it is for.
    MsgWaitForMultipleObjectsEx(m_wake ? 1 : 0, m_wake ? &m_wake : nullptr, static_cast<DWORD>(maxWaitMs),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that owns it
            return;
        }
        if (CallMsgFilterW(&msg, MSGF_DIALOGBOX))
            continue;
        const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (root && IsDialogMessageW(root, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Win32Ui::Wake()
{
    if (m_wake)
        SetEvent(m_wake);
}

int Win32Ui::MessageBox(WindowHandle owner, const char* text, const char* caption, UINT flags)
{
    return MessageBoxW(Hwnd(owner), Widen(text).c_str(), Widen(caption).c_str(), flags);
}

void Win32Ui::CloseBoxes()
{
    // Every box and dialog of this thread but the main dialog: a box, a
    // dialog of the program and the open-file dialog each take WM_CLOSE as
    // Escape (their Cancel). Posted, so that each closes from its own loop.
    const CWnd* main = AfxGetMainWnd();
    const HWND keep = main ? Hwnd(main->m_hWnd) : nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM keepParam) -> BOOL {
            wchar_t name[16] = {};
            if (window != reinterpret_cast<HWND>(keepParam) && IsWindowVisible(window)
                && GetClassNameW(window, name, 16) > 0 && std::wcscmp(name, L"#32770") == 0)
                PostMessageW(window, WM_CLOSE, 0, 0);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(keep));
}

WindowHandle Win32Ui::GetActiveWindow() { return Handle(::GetActiveWindow()); }

int Win32Ui::RunModal(CDialog& dialog, WindowHandle owner)
{
    return RunDialog(m_instance, dialog, Hwnd(owner));
}

void Win32Ui::EndModal(CDialog& dialog, int result)
{
    if (dialog.m_hWnd)
        EndDialog(Hwnd(dialog.m_hWnd), result);
}

MenuHandle Win32Ui::SystemMenu(WindowHandle window, BOOL revert)
{
    return reinterpret_cast<MenuHandle>(GetSystemMenu(Hwnd(window), revert));
}

BOOL Win32Ui::AppendMenuItem(MenuHandle menu, UINT flags, UINT id, const char* text)
{
    const std::wstring wide = text ? Widen(text) : std::wstring();
    return AppendMenuW(reinterpret_cast<HMENU>(menu), flags, id, text ? wide.c_str() : nullptr);
}

IconHandle Win32Ui::LoadIconResource(UINT id)
{
    // A shared icon: the system owns it and it is never destroyed.
    return reinterpret_cast<IconHandle>(LoadIconW(m_instance, MAKEINTRESOURCEW(id)));
}

IconHandle Win32Ui::SetWindowIcon(WindowHandle window, IconHandle icon, BOOL big)
{
    return reinterpret_cast<IconHandle>(SendMessageW(Hwnd(window), WM_SETICON, big ? ICON_BIG : ICON_SMALL,
                                                     reinterpret_cast<LPARAM>(icon)));
}

BOOL Win32Ui::IsMinimized(WindowHandle window) { return IsIconic(Hwnd(window)); }

Rect Win32Ui::ClientRect(WindowHandle window)
{
    RECT r{};
    GetClientRect(Hwnd(window), &r);
    Rect out;
    out.left = r.left;
    out.top = r.top;
    out.right = r.right;
    out.bottom = r.bottom;
    return out;
}

int Win32Ui::SystemMetric(int index) { return GetSystemMetrics(index); }

std::intptr_t Win32Ui::Send(WindowHandle window, UINT message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return SendMessageW(Hwnd(window), message, wParam, lParam);
}

DcHandle Win32Ui::BeginPaint(WindowHandle window)
{
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(Hwnd(window), &paint);
    if (dc)
        m_paints[dc] = paint;
    return reinterpret_cast<DcHandle>(dc);
}

void Win32Ui::EndPaint(WindowHandle window, DcHandle dc)
{
    auto it = m_paints.find(reinterpret_cast<HDC>(dc));
    if (it == m_paints.end())
        return;
    ::EndPaint(Hwnd(window), &it->second);
    m_paints.erase(it);
}

BOOL Win32Ui::DrawIconAt(DcHandle dc, int x, int y, IconHandle icon)
{
    return DrawIcon(reinterpret_cast<HDC>(dc), x, y, reinterpret_cast<HICON>(icon));
}

void Win32Ui::DefaultSysCommand(WindowHandle window, UINT id, std::intptr_t lParam)
{
    // What a dialog does with a system command it leaves alone.
    DefWindowProcW(Hwnd(window), WM_SYSCOMMAND, id, lParam);
}

void Win32Ui::DefaultPaint(WindowHandle window) { DefWindowProcW(Hwnd(window), WM_PAINT, 0, 0); }

void Win32Ui::ShowHelp(const std::string& helpFile, UINT topic)
{
    // The platform's help viewer; the program ships no help file.
    WinHelpW(::GetActiveWindow(), Widen(helpFile.c_str()).c_str(), HELP_CONTEXT, topic);
}

void Win32Ui::SetCaption(WindowHandle window, const char* text)
{
    SetWindowTextW(Hwnd(window), Widen(text).c_str());
}

void Win32Ui::AcceptDropFiles(WindowHandle window, BOOL accept) { DragAcceptFiles(Hwnd(window), accept); }

}  // namespace platform::win32
