// Control objects bound to the controls of a dialog template: a push button
// and a sorted list box, each a CWnd that keeps its own state.
#pragma once

#include "platform/ItemBlocks.h"
#include "platform/Window.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CButton : public CWnd {};

// A line of text. One that holds a path names it, so that the line can be
// shortened in the middle of the path, keeping its file name and the words
// around it whole (ElidePath.h). One may come with a shorter wording of the
// same facts, shown instead when the whole does not fit.
class CStatic : public CWnd {
public:
    void SetWindowText(const char* text, const std::string& path, const std::string& shorter = std::string());
    void SetWindowText(const char* text) { SetWindowText(text, std::string()); }
    // The path in the text; empty for none.
    const std::string& GetPathInText() const { return m_strPath; }
    // The shorter wording; empty for none.
    const std::string& GetShorterText() const { return m_strShorter; }

private:
    std::string m_strPath;
    std::string m_strShorter;
};

// A bar that shows how far a task has got.
class CProgressCtrl : public CWnd {
public:
    void SetRange32(int nLower, int nUpper);
    int SetPos(int nPos);  // the previous position
    int GetPos() const { return m_nPos; }

private:
    void Tell();
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
};

// A single-selection list box whose items stay sorted, ignoring letter case.
// Each item carries 32 bits of data of its owner's; a presenter, when set,
// says what a row shows beside the item's text and what its tooltip says
// (drawn by the backend: owner-drawn rows on Windows, the view's delegate
// on Qt), so that the item's text stays what the commands read.
class CListBox : public CWnd {
public:
    // Asked with the item's data, not its index: the data moves with the
    // item when others are added or removed, and the presenter needs nothing
    // of the list to answer.
    class ItemPresenter {
    public:
        virtual ~ItemPresenter() = default;
        virtual std::string ItemMark(std::uint32_t itemData) const = 0;  // short; empty for none
        virtual std::string ItemTip(std::uint32_t itemData) const = 0;   // empty for none
    };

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

    int SetItemData(int index, std::uint32_t data);  // LB_ERR if out of range; the row is drawn anew
    std::uint32_t GetItemData(int index) const;      // 0 if out of range
    void SetItemPresenter(const ItemPresenter* presenter) { m_pPresenter = presenter; }
    // The presenter's answers for the item's data, empty without one or for
    // a bad index.
    std::string GetItemMark(int index) const;
    std::string GetItemTip(int index) const;

    std::vector<std::string> Items() const;             // a copy, in order

private:
    platform::ItemBlocks m_items;
    int m_nCurSel = LB_ERR;
    const ItemPresenter* m_pPresenter = nullptr;
};

namespace platform {
// The list's comparison: bytewise, with ASCII letters folded to lower case.
int CompareNoCase(const std::string& a, const std::string& b);
bool StartsWithNoCase(const std::string& text, const char* prefix);
}  // namespace platform
