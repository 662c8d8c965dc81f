// Peers that mirror the control objects' state (CButton, CListBox) in the
// dialog's real child windows, and carry the user's selection back.
#pragma once

#include "platform/win32/Win32Api.h"

#include "platform/Controls.h"

#include <string>


namespace platform::win32 {

class ControlWindowPeer : public ControlPeer {
public:
    explicit ControlWindowPeer(HWND window) : m_hWnd(window) {}

    void Attached(CWnd* control) override;
    void EnabledChanged(bool enabled) override;
    std::string InitialText() const override;
    bool InitiallyVisible() const override;
    void TextChanged(const std::string& text) override;
    void ToolTipChanged(const std::string& text) override;
    void FocusRequested() override;
    void VisibilityChanged(bool visible) override;
    void ProgressChanged(int lower, int upper, int position) override;
    // Lets go of the control object when the window goes away.
    void Detach();

    HWND Window() const { return m_hWnd; }
    // An owner-drawn static (the status line): its text, a path it holds
    // shortened in the middle; the window's text stays whole, and is its
    // tooltip when what is drawn is not all of it.
    void DrawStatic(const DRAWITEMSTRUCT& item);

protected:
    // A tooltip window of the dialog's, made on first use; null when it
    // cannot be made.
    HWND Tip();

    HWND m_hWnd;
    CWnd* m_pControl = nullptr;
    HWND m_hTip = nullptr;
};

// The list box shows the control object's items in the object's order: the
// object sorts (as LBS_SORT does), so items go in at their index with
// LB_INSERTSTRING and both keep the same indexes. Each key pressed in the
// list is offered to the dialog first (WM_VKEYTOITEM), as a list box with
// LBS_WANTKEYBOARDINPUT does. Its rows are owner-drawn: the mark the list's
// presenter gives in a narrow column, then the item's text, shortened in the
// middle of the path when it does not fit.
class ListBoxPeer : public ControlWindowPeer {
public:
    explicit ListBoxPeer(HWND window);

    void ItemInserted(int index) override;
    void ItemDeleted(int index) override;
    void ItemsReset() override;
    void SelectionChanged(int index) override;
    void RedrawChanged(bool redraw) override;
    void ItemChanged(int index) override;
    void DrawItem(const DRAWITEMSTRUCT& item) const;
    // The user changed the selection: the control object takes it over.
    void PullSelection();
    CListBox* List() const;
    // The mouse moved to a point of the list (client coordinates): the
    // tooltip follows the row under it, with the row's whole path when the
    // row cuts it and the item's outcome.
    void TrackTip(POINT at);

private:
    // What the row's tooltip says; empty for none.
    std::string RowTip(int index) const;
    void ForgetTip();

    int m_tipRow = -1;  // the row the tooltip is for; -1 none
};

}  // namespace platform::win32
