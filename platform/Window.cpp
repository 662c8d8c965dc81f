// CWnd's window services, the menu and the paint context: each asks the
// installed backend and does nothing without one.
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/Menu.h"

#include <map>
#include <memory>

namespace {

platform::UiBackend* Ui() { return platform::GetUiBackend(); }

}  // namespace

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    platform::MenuHandle hMenu = Ui() ? Ui()->SystemMenu(m_hWnd, bRevert) : nullptr;
    if (!hMenu)
        return nullptr;
    // One wrapper per handle, kept for the process, as the handle is shared.
    static std::map<platform::MenuHandle, std::unique_ptr<CMenu>> wrappers;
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

BOOL CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, const char* lpszNewItem)
{
    return Ui() ? Ui()->AppendMenuItem(m_hMenu, nFlags, nIDNewItem, lpszNewItem) : FALSE;
}

CPaintDC::CPaintDC(CWnd* pWnd)
    : m_hWnd(pWnd->m_hWnd), m_hDC(Ui() ? Ui()->BeginPaint(m_hWnd) : nullptr)
{
}

CPaintDC::~CPaintDC()
{
    if (Ui())
        Ui()->EndPaint(m_hWnd, m_hDC);
}

BOOL CPaintDC::DrawIcon(int x, int y, platform::IconHandle hIcon)
{
    return Ui() ? Ui()->DrawIconAt(m_hDC, x, y, hIcon) : FALSE;
}

namespace platform {

int GetSystemMetrics(int nIndex) { return Ui() ? Ui()->SystemMetric(nIndex) : 0; }

IconHandle LoadAppIcon(UINT id) { return Ui() ? Ui()->LoadIconResource(id) : nullptr; }

}  // namespace platform
