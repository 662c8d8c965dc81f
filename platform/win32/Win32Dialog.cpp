#include "platform/win32/Win32Dialog.h"
#include "platform/win32/Win32Peers.h"

#include "platform/Dialog.h"
#include "platform/ErrorReport.h"
#include "platform/WinApp.h"

#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace platform::win32 {

namespace {

// One modal run: the dialog object, its window and the peers of its controls.
struct DialogSite {
    HINSTANCE instance;
    CDialog* dialog;
    HWND owner;
    std::vector<std::unique_ptr<ControlWindowPeer>> peers;
    std::exception_ptr failure;  // thrown inside EnumChildWindows, thrown again after it
};

struct TemplateHead {
    DWORD style = 0;
    int x = 0;
    int y = 0;
};

// Style and position from the dialog resource, classic or extended.
bool ReadTemplateHead(HINSTANCE instance, UINT id, TemplateHead& head)
{
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const auto* bytes = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
    const DWORD size = found ? SizeofResource(instance, found) : 0;
    if (!bytes || size < 26)
        return false;
    auto word = [&](int at) {
        std::int16_t v;
        std::memcpy(&v, bytes + at, 2);
        return static_cast<int>(v);
    };
    auto dword = [&](int at) {
        DWORD v;
        std::memcpy(&v, bytes + at, 4);
        return v;
    };
    const bool extended = word(0) == 1 && word(2) == -1;
    head.style = extended ? dword(12) : dword(0);
    head.x = extended ? word(18) : word(10);
    head.y = extended ? word(20) : word(12);
    return true;
}

// Centres a dialog that asks for no position of its own: over a visible,
// not minimised owner, else in the work area, and always inside the work area.
void CenterDialog(HWND dialog, HWND owner)
{
    RECT work;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTOPRIMARY), &monitor))
        work = monitor.rcWork;
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT around = work;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &around);
    RECT r;
    GetWindowRect(dialog, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    int x = (around.left + around.right) / 2 - w / 2;
    int y = (around.top + around.bottom) / 2 - h / 2;
    if (x + w > work.right)
        x = work.right - w;
    if (x < work.left)
        x = work.left;
    if (y + h > work.bottom)
        y = work.bottom - h;
    if (y < work.top)
        y = work.top;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CALLBACK AddPeer(HWND child, LPARAM param)
{
    auto* site = reinterpret_cast<DialogSite*>(param);
    if (GetParent(child) != reinterpret_cast<HWND>(site->dialog->m_hWnd))
        return TRUE;
    try {
        wchar_t cls[32] = {};
        GetClassNameW(child, cls, 32);
        std::unique_ptr<ControlWindowPeer> peer;
        if (lstrcmpiW(cls, L"ListBox") == 0)
            peer = std::make_unique<ListBoxPeer>(child);
        else
            peer = std::make_unique<ControlWindowPeer>(child);
        site->peers.push_back(std::move(peer));
        site->dialog->RegisterPeer(GetDlgCtrlID(child), site->peers.back().get());
        return TRUE;
    } catch (...) {
        site->failure = std::current_exception();
        return FALSE;  // stops the enumeration
    }
}

// The dialogs in a modal run, innermost last: where a key pressed in one of
// their windows is offered first.
std::vector<DialogSite*> g_sites;
HHOOK g_keyHook = nullptr;

// A key for the dialog that owns the window it went to, before the dialog
// box's own handling (IsDialogMessage turns Escape into IDCANCEL).
bool OfferKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_ESCAPE && msg.wParam != VK_F8))
        return false;
    const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    for (auto it = g_sites.rbegin(); it != g_sites.rend(); ++it) {
        if (reinterpret_cast<HWND>((*it)->dialog->m_hWnd) == root)
            return (*it)->dialog->TranslateKey(static_cast<UINT>(msg.wParam), GetKeyState(VK_SHIFT) < 0);
    }
    return false;
}

// The dialog box's message loop, and a pump of the program's own, pass each
// message through the filter hooks first (CallMsgFilter).
LRESULT CALLBACK KeyFilter(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_DIALOGBOX && lParam && OfferKey(*reinterpret_cast<const MSG*>(lParam)))
        return 1;
    return CallNextHookEx(g_keyHook, code, wParam, lParam);
}

// Rows one line of the dialog's font tall, with a pixel of room above and below.
void MeasureRow(HWND dialog, MEASUREITEMSTRUCT& measure)
{
    HDC dc = GetDC(dialog);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    measure.itemHeight = static_cast<UINT>(metrics.tmHeight + 2);
}

ListBoxPeer* FindListPeer(DialogSite& site, HWND window)
{
    for (const auto& peer : site.peers)
        if (peer->Window() == window)
            return dynamic_cast<ListBoxPeer*>(peer.get());
    return nullptr;
}

INT_PTR InitDialog(HWND hwnd, DialogSite& site)
{
    CDialog& dialog = *site.dialog;
    dialog.m_hWnd = Handle(hwnd);
    EnumChildWindows(hwnd, AddPeer, reinterpret_cast<LPARAM>(&site));
    if (site.failure)
        std::rethrow_exception(site.failure);

    RECT before;
    GetWindowRect(hwnd, &before);
    const BOOL result = dialog.OnInitDialog();

    // As the dialog framework does: a dialog at (0, 0) without a placement
    // style of its own opens centred, unless OnInitDialog moved it.
    TemplateHead head;
    RECT after;
    GetWindowRect(hwnd, &after);
    if (ReadTemplateHead(site.instance, dialog.GetTemplateId(), head) && head.x == 0 && head.y == 0
        && !(head.style & (DS_ABSALIGN | DS_CENTER | DS_CENTERMOUSE))
        && (!site.owner || !IsWindowEnabled(site.owner)) && EqualRect(&before, &after))
        CenterDialog(hwnd, site.owner);
    return result;
}

// The files of a drop in UTF-8; a name that is not valid UTF-16 names no
// file the tool could open, and is left out.
DroppedFiles DroppedPaths(HDROP drop)
{
    DroppedFiles files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    std::string path;
    for (UINT i = 0; i < count; ++i) {
        std::wstring wide(DragQueryFileW(drop, i, nullptr, 0) + 1u, L'\0');
        const UINT length = DragQueryFileW(drop, i, wide.data(), static_cast<UINT>(wide.size()));
        if (length > 0 && Narrow(wide.data(), length, path))
            files.paths.push_back(path);
    }
    return files;
}

// The dialog's context menu: the items the program added to its system
// menu (the standard ones are SC_* commands, from 0xF000 up), at the mouse
// for a right click beside the list, at the dialog's corner for Shift+F10 or
// the Menu key. The choice goes on as the system menu's would.
void ShowContextMenu(HWND dialog, HWND target, LPARAM at)
{
    const bool byKeyboard = at == -1;
    if (!byKeyboard && target != dialog)
        return;  // a right click on a control: the controls have no menu
    HMENU system = GetSystemMenu(dialog, FALSE);
    const int count = system ? GetMenuItemCount(system) : 0;
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    bool separate = false;
    int items = 0;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        if (!GetMenuItemInfoW(system, static_cast<UINT>(i), TRUE, &info))
            continue;
        if (info.fType & MFT_SEPARATOR) {
            separate = items > 0;
            continue;
        }
        if (info.wID >= 0xF000)
            continue;
        std::wstring text(static_cast<std::size_t>(GetMenuStringW(system, static_cast<UINT>(i), nullptr, 0,
                                                                    MF_BYPOSITION)) + 1, L'\0');
        GetMenuStringW(system, static_cast<UINT>(i), text.data(), static_cast<int>(text.size()), MF_BYPOSITION);
        if (separate)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        separate = false;
        AppendMenuW(menu, MF_STRING, info.wID, text.c_str());
        ++items;
    }
    POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    if (byKeyboard) {
        point = POINT{0, 0};
        ClientToScreen(dialog, &point);
    }
    const UINT chosen = items > 0 ? static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                                    point.x, point.y, 0, dialog, nullptr))
                                  : 0;
    DestroyMenu(menu);
    if (chosen != 0)
        SendMessageW(dialog, WM_SYSCOMMAND, chosen, 0);
}

INT_PTR HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Asked while the list is created, before the dialog is initialised.
    if (message == WM_MEASUREITEM && lParam) {
        MeasureRow(hwnd, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    }
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        return InitDialog(hwnd, *reinterpret_cast<DialogSite*>(lParam));
    }
    auto* site = reinterpret_cast<DialogSite*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!site)
        return FALSE;
    CDialog& dialog = *site->dialog;
    Event event;
    switch (message) {
    case WM_COMMAND:
        event.kind = EventKind::Command;
        event.id = LOWORD(wParam);
        event.code = HIWORD(wParam);
        if (event.code == LBN_SELCHANGE && lParam)
            if (ListBoxPeer* list = FindListPeer(*site, reinterpret_cast<HWND>(lParam)))
                list->PullSelection();
        return dialog.Dispatch(event) ? TRUE : FALSE;
    case WM_SYSCOMMAND:
        event.kind = EventKind::SysCommand;
        event.sysCommand = static_cast<std::uint32_t>(wParam);
        event.lParam = lParam;
        if (!dialog.Dispatch(event))
            return FALSE;
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_CONTEXTMENU:
        ShowContextMenu(hwnd, reinterpret_cast<HWND>(wParam), lParam);
        return TRUE;
    case WM_PAINT:
        event.kind = EventKind::Paint;
        return dialog.Dispatch(event) ? TRUE : FALSE;
    case WM_QUERYDRAGICON:
        event.kind = EventKind::QueryDragIcon;
        if (!dialog.Dispatch(event))
            return FALSE;
        return reinterpret_cast<INT_PTR>(event.icon);
    case WM_DROPFILES: {
        const DroppedFiles files = DroppedPaths(reinterpret_cast<HDROP>(wParam));
        DragFinish(reinterpret_cast<HDROP>(wParam));
        event.kind = EventKind::DropFiles;
        event.drop = &files;
        dialog.Dispatch(event);
        return TRUE;
    }
    case WM_VKEYTOITEM: {
        // Answered directly: -2 done, -1 the list's own handling.
        ListBoxPeer* list = FindListPeer(*site, reinterpret_cast<HWND>(lParam));
        event.kind = EventKind::VKeyToItem;
        event.key = LOWORD(wParam);
        event.caretIndex = HIWORD(wParam);
        event.listBox = list ? list->List() : nullptr;
        return dialog.Dispatch(event) ? event.keyResult : -1;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (ListBoxPeer* list = item ? FindListPeer(*site, item->hwndItem) : nullptr) {
            list->DrawItem(*item);
            return TRUE;
        }
        if (item && item->CtlType == ODT_STATIC)
            for (const auto& peer : site->peers)
                if (peer->Window() == item->hwndItem) {
                    peer->DrawStatic(*item);
                    return TRUE;
                }
        return FALSE;
    }
    case WM_QUERYENDSESSION:
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);  // the session may end
        return TRUE;
    case WM_ENDSESSION:
        // The program ends once this returns: the dialog stops its work first.
        event.kind = EventKind::EndSession;
        event.ending = wParam ? TRUE : FALSE;
        dialog.Dispatch(event);
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_CLOSE:
        // A dialog kept disabled under a box cannot be closed by its user:
        // the system is closing the program (a task manager, a service
        // stop), which ends it as the session's end does. Otherwise the
        // dialog's own handling (its Cancel).
        if (IsWindowEnabled(hwnd))
            return FALSE;
        event.kind = EventKind::EndSession;
        event.ending = TRUE;
        return dialog.Dispatch(event) ? TRUE : FALSE;
    case WM_HELP:
        // F1: the dialog's table first, then the application's (ID_HELP).
        if (!dialog.SendCommand(ID_HELP))
            if (CWinApp* app = AfxGetApp())
                app->OnCmdMsg(ID_HELP, dialog.GetTemplateId());
        return TRUE;
    default:
        return FALSE;
    }
}

// The system calls this: whatever the program throws is reported here, in a
// box owned by the dialog, and goes no further.
INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = FALSE;
    RunGuarded(Handle(hwnd), [&] { result = HandleMessage(hwnd, message, wParam, lParam); });
    return result;
}

}  // namespace

int RunDialog(HINSTANCE instance, CDialog& dialog, HWND owner)
{
    // The progress bar's window class, before a template names it, and the
    // tooltip's, for the hints of controls.
    static const bool commonControls = [] {
        INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                     ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)commonControls;

    DialogSite site{instance, &dialog, owner, {}, {}};
    g_sites.push_back(&site);
    if (!g_keyHook)
        g_keyHook = SetWindowsHookExW(WH_MSGFILTER, KeyFilter, nullptr, GetCurrentThreadId());
    const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(dialog.GetTemplateId()), owner,
                                           DialogProc, reinterpret_cast<LPARAM>(&site));
    g_sites.pop_back();
    if (g_sites.empty() && g_keyHook) {
        UnhookWindowsHookEx(g_keyHook);
        g_keyHook = nullptr;
    }
    for (const auto& peer : site.peers)
        peer->Detach();
    dialog.ClearPeers();
    dialog.m_hWnd = nullptr;
    return static_cast<int>(result);
}

}  // namespace platform::win32
