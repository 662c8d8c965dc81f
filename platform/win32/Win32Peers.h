// Peers that mirror the control objects' state (CButton, CListBox) in the
// dialog's real child windows, and carry the user's selection back.
#pragma once

#include "platform/win32/Win32Api.h"

#include "platform/Controls.h"


namespace platform::win32 {

class ControlWindowPeer : public ControlPeer {
public:
    explicit ControlWindowPeer(HWND window) : m_hWnd(window) {}

    void Attached(CWnd* control) override;
    void EnabledChanged(bool enabled) override;
    // Lets go of the control object when the window goes away.
    void Detach();

    HWND Window() const { return m_hWnd; }

protected:
    HWND m_hWnd;
    CWnd* m_pControl = nullptr;
};

// The list box shows the control object's items in the object's order: the
// object sorts (as LBS_SORT does), so items go in at their index with
// LB_INSERTSTRING and both keep the same indexes. Each key pressed in the
// list is offered to the dialog first (WM_VKEYTOITEM), as a list box with
// LBS_WANTKEYBOARDINPUT does.
class ListBoxPeer : public ControlWindowPeer {
public:
    explicit ListBoxPeer(HWND window);

    void ItemInserted(int index) override;
    void ItemDeleted(int index) override;
    void ItemsReset() override;
    void SelectionChanged(int index) override;
    void RedrawChanged(bool redraw) override;
    // The user changed the selection: the control object takes it over.
    void PullSelection();
    CListBox* List() const;
};

}  // namespace platform::win32
