// Runs a CDialog as a real modal dialog built from its dialog resource.
#pragma once

#include "platform/win32/Win32Api.h"

class CDialog;

namespace platform::win32 {

// The end code, or -1 when the dialog could not be created.
int RunDialog(HINSTANCE instance, CDialog& dialog, HWND owner);

}  // namespace platform::win32
