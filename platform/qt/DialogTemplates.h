// The dialog templates of res/dialogs.inc as data the Qt backend builds
// windows from (the Win32 program compiles the same data into its resources).
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

struct ControlTemplate {
    const char* cls;   // "Button", "ListBox" or "Static"
    const char* text;  // empty for an icon
    UINT icon;         // icon resource id of an SS_ICON static, else 0
    int id;            // -1: a static without an id
    int x, y, cx, cy;  // dialog units
    std::uint32_t style;
};

struct DialogTemplate {
    UINT id;
    bool extended;
    int x, y, cx, cy;  // dialog units
    std::uint32_t style;
    std::uint32_t exStyle;
    const char* caption;
    int pointSize;
    const char* face;
    std::vector<ControlTemplate> controls;  // in tab order
};

// The template with that id, or null.
const DialogTemplate* FindDialogTemplate(UINT id);
