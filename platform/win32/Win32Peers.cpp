#include "platform/win32/Win32Peers.h"

namespace platform::win32 {

void ControlWindowPeer::Attached(CWnd* control)
{
    m_pControl = control;
    control->m_hWnd = reinterpret_cast<WindowHandle>(m_hWnd);
}

void ControlWindowPeer::EnabledChanged(bool enabled) { EnableWindow(m_hWnd, enabled ? TRUE : FALSE); }

void ControlWindowPeer::Detach()
{
    if (!m_pControl)
        return;
    m_pControl->AttachControl(m_pControl->GetDlgCtrlID(), nullptr);
    m_pControl->m_hWnd = nullptr;
    m_pControl = nullptr;
}

namespace {

void Insert(HWND list, int index, const std::string& text)
{
    const std::wstring wide = Widen(text.c_str());
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.c_str()));
}

// True when now is before with one item inserted; at tells where.
bool OneInserted(const std::vector<std::string>& before, const std::vector<std::string>& now,
                 std::size_t& at)
{
    if (now.size() != before.size() + 1)
        return false;
    at = 0;
    while (at < before.size() && before[at] == now[at])
        ++at;
    for (std::size_t i = at; i < before.size(); ++i)
        if (before[i] != now[i + 1])
            return false;
    return true;
}

}  // namespace

void ListBoxPeer::ContentChanged()
{
    auto* list = dynamic_cast<CListBox*>(m_pControl);
    if (!list)
        return;
    const std::vector<std::string>& items = list->Items();
    std::size_t at = 0;
    if (items == m_shown) {
        // only the selection may have changed
    } else if (OneInserted(m_shown, items, at)) {
        Insert(m_hWnd, static_cast<int>(at), items[at]);
    } else {
        SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
        SendMessageW(m_hWnd, LB_RESETCONTENT, 0, 0);
        for (std::size_t i = 0; i < items.size(); ++i)
            Insert(m_hWnd, static_cast<int>(i), items[i]);
        SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    m_shown = items;
    const int selection = list->GetCurSel();
    if (static_cast<int>(SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0)) != selection)
        SendMessageW(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

void ListBoxPeer::PullSelection()
{
    auto* list = dynamic_cast<CListBox*>(m_pControl);
    if (!list)
        return;
    const int selection = static_cast<int>(SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0));
    if (list->GetCurSel() != selection)
        list->SetCurSel(selection);
}

}  // namespace platform::win32
