// Painting a window: the paint context a handler opens on the window it
// paints, and the rectangle type of the window's geometry.
#pragma once

#include "platform/Ui.h"
#include "platform/WinTypes.h"

class CWnd;

#ifndef WM_ICONERASEBKGND
#define WM_ICONERASEBKGND 0x0027u
#endif
#ifndef SM_CXICON
#define SM_CXICON 11
#endif
#ifndef SM_CYICON
#define SM_CYICON 12
#endif
#ifndef ICON_SMALL
#define ICON_SMALL 0
#endif
#ifndef ICON_BIG
#define ICON_BIG 1
#endif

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
