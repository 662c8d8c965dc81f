// A window as the dialog code sees it: an enabled flag and the window
// services a dialog asks for (system menu, icons, geometry, messages, drops),
// each passed to the installed backend. A control object keeps its own state,
// so the dialog's logic runs the same with or without a window; a backend
// attaches a ControlPeer to show that state in a real widget, and is told
// each change as it is made.
#pragma once

#include "platform/Ui.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

class CMenu;
class CWnd;

namespace platform {

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void Attached(CWnd*) {}  // the control object now bound to it
    // What the control shows when it is bound: its text and visibility, as
    // the template made it.
    virtual std::string InitialText() const { return std::string(); }
    virtual bool InitiallyVisible() const { return true; }
    virtual void EnabledChanged(bool enabled) = 0;
    virtual void TextChanged(const std::string& /*text*/) {}
    // The hint shown while the pointer rests on the control.
    virtual void ToolTipChanged(const std::string& /*text*/) {}
    // The keyboard focus is asked to go to the control.
    virtual void FocusRequested() {}
    virtual void VisibilityChanged(bool /*visible*/) {}
    // A progress bar's range and position.
    virtual void ProgressChanged(int /*lower*/, int /*upper*/, int /*position*/) {}
    // A list's changes, each told once it is made.
    virtual void ItemInserted(int /*index*/) {}
    virtual void ItemDeleted(int /*index*/) {}
    virtual void ItemsReset() {}  // emptied, or to be shown anew (on binding)
    virtual void SelectionChanged(int /*index*/) {}
    // What the list shows for an item beside its text changed: drawn anew.
    virtual void ItemChanged(int /*index*/) {}
    // Drawing held back while many changes are made; on again, the control
    // shows them all at once.
    virtual void RedrawChanged(bool /*redraw*/) {}
};

}  // namespace platform

class CWnd {
public:
    virtual ~CWnd();

    BOOL EnableWindow(BOOL enable);  // returns TRUE when it was disabled before
    BOOL IsWindowEnabled() const { return m_bEnabled ? TRUE : FALSE; }
    int GetDlgCtrlID() const { return m_nID; }

    // A control's text (a button's caption, a static's line). The window's
    // own text is read back when it is bound.
    void SetWindowText(const char* text);
    const std::string& GetWindowText() const { return m_strText; }
    // A dialog's caption; a control's text is SetWindowText's.
    void SetCaption(const char* text);
    // The hint a control shows while the pointer rests on it.
    void SetToolTip(const char* text);
    // Puts the keyboard focus on the control. The last control asked is
    // kept, so that the dialog's logic can be followed without a window.
    void SetFocus();
    static const CWnd* GetFocusRequested() { return s_pFocusRequested; }
    // SW_HIDE or SW_SHOW; returns TRUE when it was visible before.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const { return m_bVisible ? TRUE : FALSE; }

    void AttachControl(int id, platform::ControlPeer* peer);
    platform::ControlPeer* GetPeer() const { return m_pPeer; }

    // Window services; without a window (or a backend) they do nothing.
    CMenu* GetSystemMenu(BOOL bRevert);
    platform::IconHandle SetIcon(platform::IconHandle hIcon, BOOL bBigIcon);
    BOOL IsIconic() const;
    void GetClientRect(platform::Rect* pRect) const;
    std::intptr_t SendMessage(UINT message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Whether files dropped on the window reach the dialog's OnDropFiles.
    void DragAcceptFiles(BOOL bAccept = TRUE);
    // FALSE holds back the control's drawing during many changes; TRUE
    // draws it anew.
    void SetRedraw(BOOL bRedraw = TRUE);

    // The backend's window; null while the object is not shown (headless).
    platform::WindowHandle m_hWnd = nullptr;

protected:
    // The platform's default handling, for handlers that pass an event on.
    void OnSysCommand(UINT nID, std::intptr_t lParam);
    void OnPaint();

    int m_nID = 0;
    bool m_bEnabled = true;
    bool m_bVisible = true;
    std::string m_strText;
    platform::ControlPeer* m_pPeer = nullptr;

private:
    static const CWnd* s_pFocusRequested;
};
