// The Win32 headers for the user-interface backend, and the one place where
// they meet the seam's own names. Every file of the backend includes this
// instead of <windows.h>; in either order with the seam's headers it comes
// out the same:
//  - <windows.h> spells IDOK, MB_OK, ... as macros, the seam as constexpr
//    values (WinTypes.h). Each macro's value is taken, the macro dropped, and
//    the seam's value checked against it at compile time.
//  - The system's A/W switch macros that share a name with the layer's
//    members (CWnd::SendMessage, CMenu::AppendMenu, UiBackend::MessageBox,
//    platform::DragQueryFile) are dropped; this backend calls the W functions
//    by name.
#pragma once

#include "platform/files/win32/Win32Text.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#undef MessageBox
#undef SendMessage
#undef AppendMenu
#undef LoadIcon
#undef DragQueryFile

// The constants both name: X(name) for each.
#define QUORVALE_SHARED_CONSTANTS(X)                                                              \
    X(IDOK) X(IDCANCEL) X(MB_OK) X(MB_ICONERROR) X(MB_ICONQUESTION) X(MB_ICONWARNING)           \
    X(MB_ICONINFORMATION) X(MB_ICONMASK) X(MB_SYSTEMMODAL) X(LB_ERR) X(BN_CLICKED)               \
    X(LBN_SELCHANGE) X(VK_ESCAPE) X(VK_DELETE) X(VK_F8) X(SW_HIDE) X(SW_SHOW) X(OFN_OVERWRITEPROMPT) X(OFN_HIDEREADONLY)                     \
    X(OFN_ALLOWMULTISELECT) X(OFN_FILEMUSTEXIST) X(OFN_EXPLORER) X(MF_STRING) X(MF_SEPARATOR)   \
    X(SC_MINIMIZE) X(SC_CLOSE) X(SC_RESTORE) X(WM_ICONERASEBKGND) X(SM_CXICON) X(SM_CYICON)     \
    X(ICON_SMALL) X(ICON_BIG)

// <windows.h>'s values, taken while its macros stand (name##_ keeps the
// name itself from being expanded).
namespace platform::win32::sdk {
#define QUORVALE_TAKE(name) constexpr long long name##_ = (name);
QUORVALE_SHARED_CONSTANTS(QUORVALE_TAKE)
#undef QUORVALE_TAKE
}  // namespace platform::win32::sdk

#undef IDOK
#undef IDCANCEL
#undef MB_OK
#undef MB_ICONERROR
#undef MB_ICONQUESTION
#undef MB_ICONWARNING
#undef MB_ICONINFORMATION
#undef MB_ICONMASK
#undef MB_SYSTEMMODAL
#undef LB_ERR
#undef BN_CLICKED
#undef LBN_SELCHANGE
#undef VK_ESCAPE
#undef VK_DELETE
#undef VK_F8
#undef SW_HIDE
#undef SW_SHOW
#undef OFN_OVERWRITEPROMPT
#undef OFN_HIDEREADONLY
#undef OFN_ALLOWMULTISELECT
#undef OFN_FILEMUSTEXIST
#undef OFN_EXPLORER
#undef MF_STRING
#undef MF_SEPARATOR
#undef SC_MINIMIZE
#undef SC_CLOSE
#undef SC_RESTORE
#undef WM_ICONERASEBKGND
#undef SM_CXICON
#undef SM_CYICON
#undef ICON_SMALL
#undef ICON_BIG

#include "platform/Ui.h"
#include "platform/WinTypes.h"

#define QUORVALE_CHECK(name)                                                                      \
    static_assert(static_cast<long long>(::name) == platform::win32::sdk::name##_,              \
                  #name " differs from <windows.h>");
QUORVALE_SHARED_CONSTANTS(QUORVALE_CHECK)
#undef QUORVALE_CHECK
#undef QUORVALE_SHARED_CONSTANTS

namespace platform::win32 {
inline HWND Hwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }
inline WindowHandle Handle(HWND w) { return reinterpret_cast<WindowHandle>(w); }
}  // namespace platform::win32
