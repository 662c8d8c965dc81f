/*
 * Ties control objects to their Win32 child windows: a change in an object arrives at its peer as
 * a call and leaves as a window message, and the list's selection travels back through
 * PullSelection. Attached makes the link and Detach ends it. The list peer also puts a procedure
 * in front of the list box, which offers keys to the dialog and lets mouse moves drive a tooltip
 * for the row under the pointer. Drawing and tooltips share the same text measuring, so that a
 * tooltip gives the full text where the drawn one is cut.
 */
#include "platform/win32/Win32Peers.h"

#include "platform/ElidePath.h"

#include <string>

namespace platform::win32 {

void ControlWindowPeer::Attached(CWnd* control)
{
    // The link goes both ways, the object here and the window handle in the object; Detach clears
    // both.
    m_pControl = control;
    control->m_hWnd = reinterpret_cast<WindowHandle>(m_hWnd);
}

void ControlWindowPeer::EnabledChanged(bool enabled) { EnableWindow(m_hWnd, enabled ? TRUE : FALSE); }

std::string ControlWindowPeer::InitialText() const
{
    // One more character than the length, for the NUL that GetWindowTextW writes; n counts without
    // it.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
    const int n = GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()));
    std::string narrow;
    if (n <= 0 || !Narrow(text.data(), n, narrow))
        return std::string();
    return narrow;
}

// The window's own style, not IsWindowVisible: the dialog is not shown yet
// when its controls are bound.
bool ControlWindowPeer::InitiallyVisible() const
{
    return (GetWindowLongPtrW(m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void ControlWindowPeer::TextChanged(const std::string& text)
{
    SetWindowTextW(m_hWnd, Widen(text.c_str()).c_str());
}

HWND ControlWindowPeer::Tip()
{
    // Made once and kept; after a failure the handle stays null, so the next call tries again. The
    // parent dialog owns the popup, and the system destroys it along with its owner.
    if (!m_hTip) {
        m_hTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 GetParent(m_hWnd), nullptr, nullptr, nullptr);
        if (m_hTip)
            SendMessageW(m_hTip, TTM_SETMAXTIPWIDTH, 0, 400);  // long hints wrap
    }
    return m_hTip;
}

void ControlWindowPeer::ToolTipChanged(const std::string& text)
{
    // Clearing a tooltip that was never made needs no tooltip window.
    if (text.empty() && !m_hTip)
        return;
    const HWND tip = Tip();
    if (!tip)
        return;
    // A static takes the mouse, which its tooltip watches, only with SS_NOTIFY.
    wchar_t cls[16] = {};
    GetClassNameW(m_hWnd, cls, 16);
    if (lstrcmpiW(cls, L"Static") == 0) {
        const LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
        if (!(style & SS_NOTIFY))
            SetWindowLongPtrW(m_hWnd, GWL_STYLE, style | SS_NOTIFY);
    }
    std::wstring wide = Widen(text.c_str());
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId the control's window rather than a number, and TTF_SUBCLASS lets the
    // tooltip watch that window's mouse messages itself, so nobody has to relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(m_hWnd);
    tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    tool.lpszText = wide.data();
    // An empty text removes the tool, so the next text finds a count of 0 and adds it again
    // instead of updating.
    const bool present = SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0) != 0;
    if (text.empty())
        SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    else if (!present)
        SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    else
        SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void ControlWindowPeer::FocusRequested()
{
    // As a dialog moves its focus: the default button follows.
    if (HWND dialog = GetParent(m_hWnd))
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_hWnd), TRUE);
}

// SW_SHOWNA shows the control without activating it.
void ControlWindowPeer::VisibilityChanged(bool visible) { ShowWindow(m_hWnd, visible ? SW_SHOWNA : SW_HIDE); }

void ControlWindowPeer::ProgressChanged(int lower, int upper, int position)
{
    // The range goes first, because the bar clamps a new position to the range in force at that
    // moment.
    SendMessageW(m_hWnd, PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
    SendMessageW(m_hWnd, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

namespace {

// The mark's column before a row's path, on the device context's font, and
// the room between them.
int MarkWidth(HDC dc)
{
    SIZE x{};
    GetTextExtentPoint32W(dc, L"X", 1, &x);
    // Twice the width of an X and 2 pixels more: an X of 7 gives a column of 16.
    return 2 * x.cx + 2;
}
constexpr int kPathGap = 2;

// What a text takes on the device context's font.
TextMeasure MeasureOn(HDC dc)
{
    // Holds only the handle: it measures with whatever font is selected when it is called, and
    // must not be used after the device context is released.
    return [dc](const std::string& text) {
        const std::wstring wide = Widen(text.c_str());
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        return static_cast<int>(size.cx);
    };
}

}  // namespace

void ControlWindowPeer::DrawStatic(const DRAWITEMSTRUCT& item)
{
    const HWND dialog = GetParent(m_hWnd);
    // The dialog's own background and colours for a static.
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(item.hDC), reinterpret_cast<LPARAM>(m_hWnd)));
    FillRect(item.hDC, &item.rcItem, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    // The previous font is kept so that it can be put back before the device context returns to
    // the system.
    const HGDIOBJ old = font ? SelectObject(item.hDC, font) : nullptr;
    SetBkMode(item.hDC, TRANSPARENT);
    // Set after the dialog answered WM_CTLCOLORSTATIC, so this colour wins over one the dialog put
    // on the device context there.
    SetTextColor(item.hDC, GetSysColor(IsWindowEnabled(m_hWnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    // Read from the window each time, so shortening starts from the whole text and not from what
    // was drawn before.
    const std::string text = InitialText();
    const auto* line = dynamic_cast<const CStatic*>(m_pControl);
    const std::string shown =
        ElideLine(text, line ? line->GetPathInText() : std::string(), line ? line->GetShorterText() : std::string(),
                  item.rcItem.right - item.rcItem.left, MeasureOn(item.hDC));
    const std::wstring wide = Widen(shown.c_str());
    RECT area = item.rcItem;
    DrawTextW(item.hDC, wide.c_str(), static_cast<int>(wide.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old)
        SelectObject(item.hDC, old);
    // Decided anew with each drawing, so the tooltip comes and goes as the text or the width
    // changes.
    ToolTipChanged(shown == text ? std::string() : text);
}

void ControlWindowPeer::Detach()
{
    // A second call finds no control and does nothing.
    if (!m_pControl)
        return;
    m_pControl->AttachControl(m_pControl->GetDlgCtrlID(), nullptr);
    m_pControl->m_hWnd = nullptr;
    m_pControl = nullptr;
}

namespace {

// Window properties carry the former procedure and the peer, since a window procedure is given
// only the window's handle.
const wchar_t kListProcProp[] = L"QuorvaleListProc";
const wchar_t kListPeerProp[] = L"QuorvaleListPeer";

// In front of the list box's own procedure: a key goes to the dialog first,
// which answers -2 when it has dealt with it.
LRESULT CALLBACK KeysToDialog(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto next = reinterpret_cast<WNDPROC>(GetPropW(list, kListProcProp));
    if (!next)
        return DefWindowProcW(list, message, wParam, lParam);
    if (message == WM_KEYDOWN) {
        const LRESULT caret = SendMessageW(list, LB_GETCARETINDEX, 0, 0);
        // The key goes in the low word and the caret's row in the high word: key 0x28 on row 3
        // gives 0x00030028. A negative caret is sent as row 0.
        const WPARAM keyAndCaret = MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(caret < 0 ? 0 : caret));
        const LRESULT answer =
            SendMessageW(GetParent(list), WM_VKEYTOITEM, keyAndCaret, reinterpret_cast<LPARAM>(list));
        // With any other answer the key goes on to the list box's own procedure below.
        if (answer == -2)
            return 0;
    }
    // The casts to short keep coordinates left of or above the list negative.
    if (message == WM_MOUSEMOVE)
        if (auto* peer = static_cast<ListBoxPeer*>(GetPropW(list, kListPeerProp)))
            peer->TrackTip(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    // The window's last message: the former procedure goes back and the properties go away. It was
    // read into next beforehand, so the call below still reaches it.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
        RemovePropW(list, kListProcProp);
        RemovePropW(list, kListPeerProp);
    }
    return CallWindowProcW(next, list, message, wParam, lParam);
}

void Insert(HWND list, int index, const std::string& text)
{
    const std::wstring wide = Widen(text.c_str());
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.c_str()));
}

}  // namespace

// SetWindowLongPtrW returns the procedure it replaces, which KeysToDialog needs for passing
// messages on. The peer is stored as a plain pointer, so it must stay alive while the window still
// gets mouse moves.
ListBoxPeer::ListBoxPeer(HWND window) : ControlWindowPeer(window)
{
    SetPropW(window, kListPeerProp, this);
    SetPropW(window, kListProcProp,
             reinterpret_cast<HANDLE>(
                 SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(KeysToDialog))));
}

// Null when no control is attached or it is not a list box, so callers check it.
CListBox* ListBoxPeer::List() const { return dynamic_cast<CListBox*>(m_pControl); }

void ListBoxPeer::ItemInserted(int index)
{
    // An insertion can shift the rows, and m_tipRow would then point at another item.
    ForgetTip();
    std::string text;
    // The text is fetched from the object, which must therefore hold the item already.
    if (CListBox* list = List(); list && list->GetText(index, text) != LB_ERR)
        Insert(m_hWnd, index, text);
}

void ListBoxPeer::ItemDeleted(int index)
{
    ForgetTip();
    SendMessageW(m_hWnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void ListBoxPeer::ItemsReset()
{
    CListBox* list = List();
    ForgetTip();
    // Redrawing stays off while the rows are refilled. The selection comes last, because
    // LB_RESETCONTENT drops it and its row has to exist again first.
    RedrawChanged(false);
    SendMessageW(m_hWnd, LB_RESETCONTENT, 0, 0);
    const int count = list ? list->GetCount() : 0;
    std::string text;
    for (int i = 0; i < count; ++i)
        if (list->GetText(i, text) != LB_ERR)
            Insert(m_hWnd, i, text);
    RedrawChanged(true);
    SelectionChanged(list ? list->GetCurSel() : LB_ERR);
}

void ListBoxPeer::SelectionChanged(int index)
{
    // An index of -1 (LB_ERR) clears the selection.
    if (static_cast<int>(SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0)) != index)
        SendMessageW(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ListBoxPeer::RedrawChanged(bool redraw)
{
    SendMessageW(m_hWnd, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
    // Turning redraw back on does not repaint what changed meanwhile, so the whole list is
    // invalidated.
    if (redraw)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

void ListBoxPeer::ItemChanged(int index)
{
    // The tooltip may quote the item's old outcome; once forgotten, it is built afresh at the next
    // mouse move, even on the same row.
    if (index == m_tipRow)
        ForgetTip();
    RECT row;
    if (SendMessageW(m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row)) != LB_ERR)
        InvalidateRect(m_hWnd, &row, TRUE);
}

void ListBoxPeer::DrawItem(const DRAWITEMSTRUCT& item) const
{
    if (item.itemID == static_cast<UINT>(-1)) {  // an empty list with the focus
        if (item.itemState & ODS_FOCUS)
            DrawFocusRect(item.hDC, &item.rcItem);
        return;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));

    const int markWidth = MarkWidth(item.hDC);
    const int index = static_cast<int>(item.itemID);
    if (CListBox* list = List()) {
        const std::wstring mark = Widen(list->GetItemMark(index).c_str());
        RECT column = item.rcItem;
        column.right = column.left + markWidth;
        DrawTextW(item.hDC, mark.c_str(), static_cast<int>(mark.size()), &column,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    const LRESULT length = SendMessageW(m_hWnd, LB_GETTEXTLEN, item.itemID, 0);
    if (length > 0) {
        // LB_GETTEXTLEN leaves out the NUL that LB_GETTEXT writes, hence the extra character.
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(m_hWnd, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
        RECT rest = item.rcItem;
        rest.left += markWidth + kPathGap;
        std::string narrow;
        // Text that cannot be converted to UTF-8 is drawn whole and clipped by DrawTextW.
        std::wstring shown(text.c_str(), static_cast<std::size_t>(length));
        if (Narrow(text.c_str(), static_cast<std::size_t>(length), narrow))
            shown = Widen(ElidePath(narrow, rest.right - rest.left, MeasureOn(item.hDC)).c_str());
        DrawTextW(item.hDC, shown.c_str(), static_cast<int>(shown.size()), &rest,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &item.rcItem);
}

void ListBoxPeer::ForgetTip()
{
    if (m_tipRow < 0 || !m_hTip)
        return;
    m_tipRow = -1;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The window and the id must match those TrackTip added the tool with, or the tooltip would
    // not find it.
    tool.hwnd = m_hWnd;
    tool.uId = 1;
    SendMessageW(m_hTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::string ListBoxPeer::RowTip(int index) const
{
    CListBox* list = List();
    std::string text;
    if (!list || list->GetText(index, text) == LB_ERR)
        return std::string();
    RECT row{};
    SendMessageW(m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
    // Measured as DrawItem draws it: the list's font, after the mark's column.
    HDC dc = GetDC(m_hWnd);
    // GetDC does not bring the list's font along, so without selecting it the widths would differ
    // from the drawn ones.
    const auto font = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    // A row 300 wide with a mark column of 16 leaves 282 for the text: 282 fits, 283 is cut.
    const int room = row.right - row.left - MarkWidth(dc) - kPathGap;
    const bool cut = MeasureOn(dc)(text) > room;
    if (old)
        SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    std::string tip = cut ? text : std::string();
    const std::string outcome = list->GetItemTip(index);
    // The line break goes in only between a cut path and an outcome; either one alone stands
    // without it.
    if (!outcome.empty())
        tip += (tip.empty() ? "" : "\r\n") + outcome;
    return tip;
}

void ListBoxPeer::TrackTip(POINT at)
{
    const LRESULT hit = SendMessageW(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y));
    // A nonzero high word means the point is outside the list's client area.
    const int row = HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit));
    if (row == m_tipRow)
        return;
    // One tool for the row under the mouse: a new row is a new tool, which
    // the tooltip shows after its usual delay.
    ForgetTip();
    const std::string text = row >= 0 ? RowTip(row) : std::string();
    const HWND tip = text.empty() ? nullptr : Tip();
    if (!tip)
        return;
    std::wstring wide = Widen(text.c_str());
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = m_hWnd;
    tool.uId = 1;
    tool.lpszText = wide.data();
    SendMessageW(m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&tool.rect));
    // Recorded only once the tool is really added, so ForgetTip never removes one that does not
    // exist.
    if (SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
        m_tipRow = row;
}

void ListBoxPeer::PullSelection()
{
    CListBox* list = List();
    if (!list)
        return;
    const int selection = static_cast<int>(SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0));
    // Compared before setting, as SelectionChanged does, so a selection already taken over is not
    // sent round again.
    if (list->GetCurSel() != selection)
        list->SetCurSel(selection);
}

}  // namespace platform::win32
