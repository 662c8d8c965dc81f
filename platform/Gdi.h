// Painting a window: the paint context a handler opens on the window it
// paints, the rectangle type of the window's geometry, and the system's
// metrics (WinTypes.h names them).
#pragma once

#include "platform/Ui.h"
#include "platform/WinTypes.h"

class CWnd;

class CRect : public platform::Rect {
public:
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Begins painting the window on construction and ends it on destruction.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    platform::DcHandle GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, platform::IconHandle hIcon);

private:
    platform::WindowHandle m_hWnd;
    platform::DcHandle m_hDC;
};

namespace platform {
// A system metric (SM_CXICON, ...); 0 without a backend.
int GetSystemMetrics(int nIndex);
}  // namespace platform
