/*
 * Setters for a control's text, visibility and enabled state store the value first and then tell
 * the peer, if one is bound, so the getters answer without a widget. Tooltips and redraw requests
 * are not stored, so they are lost when made before AttachControl. Window services go to the
 * installed backend with m_hWnd and give null, FALSE, zero or an empty rectangle without one.
 */
#include "platform/Window.h"

#include "platform/Menu.h"

#include <map>
#include <memory>

namespace {

platform::UiBackend* Ui() { return platform::GetUiBackend(); }

}  // namespace

const CWnd* CWnd::s_pFocusRequested = nullptr;

CWnd::~CWnd()
{
    // Otherwise GetFocusRequested would return a dangling pointer.
    if (s_pFocusRequested == this)
        s_pFocusRequested = nullptr;
}

void CWnd::SetCaption(const char* text)
{
    if (Ui() && m_hWnd)
        Ui()->SetCaption(m_hWnd, text ? text : "");
}

void CWnd::SetToolTip(const char* text)
{
    if (m_pPeer)
        m_pPeer->ToolTipChanged(text ? text : "");
}

void CWnd::SetFocus()
{
    s_pFocusRequested = this;
    if (m_pPeer)
        m_pPeer->FocusRequested();
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    // Read before the flag changes: disabling a control twice returns FALSE, then TRUE.
    const BOOL wasDisabled = m_bEnabled ? FALSE : TRUE;
    m_bEnabled = enable != FALSE;
    if (m_pPeer)
        m_pPeer->EnabledChanged(m_bEnabled);
    return wasDisabled;
}

void CWnd::SetWindowText(const char* text)
{
    m_strText = text ? text : "";
    if (m_pPeer)
        m_pPeer->TextChanged(m_strText);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    const BOOL wasVisible = m_bVisible ? TRUE : FALSE;
    // Any value other than SW_HIDE counts as visible.
    m_bVisible = nCmdShow != SW_HIDE;
    if (m_pPeer)
        m_pPeer->VisibilityChanged(m_bVisible);
    return wasVisible;
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    if (m_pPeer)
        m_pPeer->RedrawChanged(bRedraw != FALSE);
}

void CWnd::AttachControl(int id, platform::ControlPeer* peer)
{
    m_nID = id;
    m_pPeer = peer;
    // Text and visibility are taken from the peer, replacing what was set earlier, while the
    // enabled flag is pushed to it. Attached comes first so that the peer knows its object when
    // the later calls arrive. A null peer unbinds and leaves the state as it was.
    if (m_pPeer) {
        m_strText = m_pPeer->InitialText();
        m_bVisible = m_pPeer->InitiallyVisible();
        m_pPeer->Attached(this);
        m_pPeer->EnabledChanged(m_bEnabled);
        m_pPeer->ItemsReset();
    }
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    platform::MenuHandle hMenu = Ui() ? Ui()->SystemMenu(m_hWnd, bRevert) : nullptr;
    if (!hMenu)
        return nullptr;
    // One wrapper per handle, kept for the process, as the handle is shared.
    static std::map<platform::MenuHandle, std::unique_ptr<CMenu>> wrappers;
    // A new handle gets an empty slot here, filled through the reference. The map keeps ownership,
    // so callers must not delete the returned menu.
    std::unique_ptr<CMenu>& wrapper = wrappers[hMenu];
    if (!wrapper)
        wrapper = std::make_unique<CMenu>(hMenu);
    return wrapper.get();
}

platform::IconHandle CWnd::SetIcon(platform::IconHandle hIcon, BOOL bBigIcon)
{
    return Ui() ? Ui()->SetWindowIcon(m_hWnd, hIcon, bBigIcon) : nullptr;
}

BOOL CWnd::IsIconic() const { return Ui() ? Ui()->IsMinimized(m_hWnd) : FALSE; }

void CWnd::GetClientRect(platform::Rect* pRect) const
{
    *pRect = Ui() ? Ui()->ClientRect(m_hWnd) : platform::Rect{};
}

std::intptr_t CWnd::SendMessage(UINT message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return Ui() ? Ui()->Send(m_hWnd, message, wParam, lParam) : 0;
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    if (Ui())
        Ui()->AcceptDropFiles(m_hWnd, bAccept);
}

void CWnd::OnSysCommand(UINT nID, std::intptr_t lParam)
{
    if (Ui())
        Ui()->DefaultSysCommand(m_hWnd, nID, lParam);
}

void CWnd::OnPaint()
{
    if (Ui())
        Ui()->DefaultPaint(m_hWnd);
}

