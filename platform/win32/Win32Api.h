// The Win32 headers for the user-interface backend, included before any of
// the layer's own: the layer's guarded names then take the system's values.
// The system's A/W switch macros that share a name with the layer's members
// (CWnd::SendMessage, CMenu::AppendMenu, UiBackend::MessageBox,
// platform::DragQueryFile) are dropped; this backend calls the W functions by
// name.
#pragma once

#include "platform/win32/Win32Text.h"

#include <commdlg.h>
#include <shellapi.h>

#undef MessageBox
#undef SendMessage
#undef AppendMenu
#undef LoadIcon
#undef DragQueryFile

#include "platform/Ui.h"

namespace platform::win32 {
inline HWND Hwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }
inline WindowHandle Handle(HWND w) { return reinterpret_cast<WindowHandle>(w); }
}  // namespace platform::win32
