// The vocabulary every layer speaks in: the integer types, result codes,
// flags and message numbers of the dialog code. The values are the classic
// Windows ones, so the Win32 backend passes them straight through; it checks
// each one against <windows.h> (platform/win32/Win32Api.h).
//
// Texts: every char* that crosses this seam, in either direction (box texts,
// list items, paths, dropped files, the open-file answer), is UTF-8. Each
// backend converts where it meets its toolkit or the system.
#pragma once

#include <cstdint>

typedef int BOOL;
typedef unsigned int UINT;

// BOOL's values stay macros: C headers (<windows.h>, libjpeg's) define them
// with this very spelling, and an identical definition is valid in any order.
#define TRUE 1
#define FALSE 0

// Dialog end codes and command ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Message-box flags.
constexpr UINT MB_OK = 0x00000000u;
constexpr UINT MB_ICONERROR = 0x00000010u;
constexpr UINT MB_ICONQUESTION = 0x00000020u;
constexpr UINT MB_ICONWARNING = 0x00000030u;
constexpr UINT MB_ICONINFORMATION = 0x00000040u;
constexpr UINT MB_ICONMASK = 0x000000F0u;
constexpr UINT MB_SYSTEMMODAL = 0x00001000u;

// List boxes: the error value, and the notifications a dialog receives.
constexpr int LB_ERR = -1;
constexpr UINT BN_CLICKED = 0;
constexpr UINT LBN_SELCHANGE = 1;

// Virtual keys the dialogs handle.
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F8 = 0x77;

// Showing and hiding a control.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// Open-file dialog flags.
constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002u;
constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004u;
constexpr std::uint32_t OFN_ALLOWMULTISELECT = 0x00000200u;
constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000u;
constexpr std::uint32_t OFN_EXPLORER = 0x00080000u;

// Menus and the system commands the platform handles itself.
constexpr UINT MF_STRING = 0x00000000u;
constexpr UINT MF_SEPARATOR = 0x00000800u;
constexpr UINT SC_MINIMIZE = 0xF020u;
constexpr UINT SC_CLOSE = 0xF060u;
constexpr UINT SC_RESTORE = 0xF120u;

// Painting a minimised window: its message, the icon's metrics, the icon slots.
constexpr UINT WM_ICONERASEBKGND = 0x0027u;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int ICON_SMALL = 0;
constexpr int ICON_BIG = 1;
