// A window's menu as the dialog code sees it: a handle from the backend and
// items appended to it. The system menu's chosen item comes back as a system
// command.
#pragma once

#include "platform/Ui.h"
#include "platform/WinTypes.h"

#ifndef MF_STRING
#define MF_STRING 0x00000000u
#endif
#ifndef MF_SEPARATOR
#define MF_SEPARATOR 0x00000800u
#endif
// System commands the platform handles itself.
#ifndef SC_CLOSE
#define SC_CLOSE 0xF060u
#endif

class CMenu {
public:
    explicit CMenu(platform::MenuHandle hMenu = nullptr) : m_hMenu(hMenu) {}

    BOOL AppendMenu(UINT nFlags, UINT nIDNewItem = 0, const char* lpszNewItem = nullptr);

    platform::MenuHandle m_hMenu;
};
