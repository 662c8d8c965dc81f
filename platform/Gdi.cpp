/*
 * Forwards painting and metrics to the current backend, with null, FALSE or 0 when none is set.
 */
#include "platform/Gdi.h"

#include "platform/Window.h"

namespace {

platform::UiBackend* Ui() { return platform::GetUiBackend(); }

}  // namespace

// m_hWnd is declared before m_hDC, so it is set by the time BeginPaint reads it.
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

}  // namespace platform
