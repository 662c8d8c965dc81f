// A window's menu as the dialog code sees it: a handle from the backend and
// items appended to it. The system menu's chosen item comes back as a system
// command (MF_* and SC_* in WinTypes.h).
#pragma once

#include "platform/Ui.h"
#include "platform/WinTypes.h"

class CMenu {
public:
    explicit CMenu(platform::MenuHandle hMenu = nullptr) : m_hMenu(hMenu) {}

    BOOL AppendMenu(UINT nFlags, UINT nIDNewItem = 0, const char* lpszNewItem = nullptr);

    platform::MenuHandle m_hMenu;
};
