// Control objects bound to the controls of a dialog template: a push button
// and a sorted list box, each a CWnd that keeps its own state.
#pragma once

#include "platform/ItemBlocks.h"
#include "platform/Window.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

class CButton : public CWnd {};

// A single-selection list box whose items stay sorted, ignoring letter case.
class CListBox : public CWnd {
public:
    int AddString(const char* text);                    // index of the new item
    int DeleteString(int index);                        // items left; LB_ERR if out of range
    int FindString(int startAfter, const char* prefix) const;  // LB_ERR when none
    int GetCount() const { return static_cast<int>(m_items.Size()); }
    int GetCurSel() const { return m_nCurSel; }
    int SetCurSel(int index);                           // -1 clears; LB_ERR if out of range
    int GetTextLen(int index) const;                    // LB_ERR if out of range
    // Copies the whole item and its NUL when it fits in size bytes; returns
    // its length, or LB_ERR (copying nothing) for a bad index or a small buffer.
    int GetText(int index, char* buffer, std::size_t size) const;
    int GetText(int index, std::string& text) const;    // its length, or LB_ERR
    void ResetContent();

    std::vector<std::string> Items() const;             // a copy, in order

private:
    platform::ItemBlocks m_items;
    int m_nCurSel = LB_ERR;
};

namespace platform {
// The list's comparison: bytewise, with ASCII letters folded to lower case.
int CompareNoCase(const std::string& a, const std::string& b);
bool StartsWithNoCase(const std::string& text, const char* prefix);
}  // namespace platform
