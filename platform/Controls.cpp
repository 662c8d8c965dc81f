/*
 * Keeps the state of the list box, text line and progress bar, and passes changes on to the
 * attached peer if there is one. Each method updates its own state first and tells the peer last,
 * so a peer that reads back during the call sees the new values. The list depends on its sort
 * order: insertion and search both find their place by a partition point under CompareNoCase, so
 * items must enter through AddString and the comparison must stay consistent.
 */
#include "platform/Controls.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
// Folds only A to Z. Bytes of 0x80 and above pass unchanged, so the order does not depend on the
// locale and UTF-8 sequences stay whole.
unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
}  // namespace

// Compares as unsigned bytes, so non-ASCII bytes sort after ASCII even where char is signed. When
// one string is the start of the other the shorter comes first: "ab" before "ABC". FindString
// needs that rule to find where a run of prefixed items begins.
int CompareNoCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = Fold(static_cast<unsigned char>(a[i]));
        const unsigned char y = Fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const std::size_t n = std::strlen(prefix);
    if (n > text.size())
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (Fold(static_cast<unsigned char>(text[i])) != Fold(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace platform

// The text must not be null. With a, b, c listed, adding "B" gives index 2, behind the equal "b".
int CListBox::AddString(const char* text)
{
    std::string item(text);
    // After any items that compare equal, as a sorted list box places them.
    const std::size_t pos = m_items.PartitionPoint(
        [&item](const std::string& listed) { return platform::CompareNoCase(listed, item) <= 0; });
    const int index = static_cast<int>(pos);
    m_items.Insert(pos, std::move(item));
    // With item 2 selected, an insertion at 2 pushes it to 3, while one at 3 leaves it alone.
    if (m_nCurSel != LB_ERR && index <= m_nCurSel)
        ++m_nCurSel;  // the selection stays on its item
    if (m_pPeer)
        m_pPeer->ItemInserted(index);
    return index;
}

// Returning 0 means the last item was removed, which is success; only LB_ERR reports a bad index.
int CListBox::DeleteString(int index)
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    m_items.Erase(static_cast<std::size_t>(index));
    // The selected item goes with the selection; one below it moves up.
    if (index == m_nCurSel)
        m_nCurSel = LB_ERR;
    else if (m_nCurSel != LB_ERR && index < m_nCurSel)
        --m_nCurSel;
    // The peer hears of the removal before the selection, so the index it then gets already counts
    // without the deleted row. The selection is sent even if it did not change.
    if (m_pPeer) {
        m_pPeer->ItemDeleted(index);
        m_pPeer->SelectionChanged(m_nCurSel);
    }
    return GetCount();
}

// With a, b1, b2, c and prefix "b" the run starts at 1. A startAfter of -1 gives 1, 1 gives 2, and
// 2 looks at c, finds no match and wraps to 1. An empty prefix matches every item.
int CListBox::FindString(int startAfter, const char* prefix) const
{
    const int count = GetCount();
    if (count == 0)
        return LB_ERR;
    // In the sorted order the items that begin with the prefix, letters
    // folded, are one run, which starts where the prefix itself would go.
    const std::string text(prefix);
    const std::size_t run = m_items.PartitionPoint(
        [&text](const std::string& listed) { return platform::CompareNoCase(listed, text) < 0; });
    // The size test must come first: when every item sorts before the prefix, run is one past the
    // end.
    if (run == m_items.Size() || !platform::StartsWithNoCase(m_items.At(run), prefix))
        return LB_ERR;
    // From the item after startAfter, wrapping round; -1 means from the top.
    const std::size_t first =
        (startAfter < 0 || startAfter + 1 >= count) ? 0 : static_cast<std::size_t>(startAfter) + 1;
    if (first <= run)
        return static_cast<int>(run);
    // Here first lies beyond the start of the run, and the run has no gaps, so testing this single
    // item tells whether it is still inside.
    if (platform::StartsWithNoCase(m_items.At(first), prefix))
        return static_cast<int>(first);
    return static_cast<int>(run);  // past the run: round to its start
}

// Clearing with -1 also returns LB_ERR, so the result alone does not tell a cleared selection from
// a refused index.
int CListBox::SetCurSel(int index)
{
    if (index < -1 || index >= GetCount())
        return LB_ERR;
    m_nCurSel = index;
    if (m_pPeer)
        m_pPeer->SelectionChanged(m_nCurSel);
    return index == -1 ? LB_ERR : index;
}

int CListBox::GetTextLen(int index) const
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    return static_cast<int>(m_items.At(static_cast<std::size_t>(index)).size());
}

// The size must exceed the length to leave room for the NUL: a 5-character item needs 6 bytes.
int CListBox::GetText(int index, char* buffer, std::size_t size) const
{
    const int len = GetTextLen(index);
    if (len == LB_ERR || static_cast<std::size_t>(len) >= size)
        return LB_ERR;
    std::memcpy(buffer, m_items.At(static_cast<std::size_t>(index)).c_str(),
                static_cast<std::size_t>(len) + 1);
    return len;
}

// On a bad index the caller's string keeps its old content.
int CListBox::GetText(int index, std::string& text) const
{
    const int len = GetTextLen(index);
    if (len != LB_ERR)
        text = m_items.At(static_cast<std::size_t>(index));
    return len;
}

void CListBox::ResetContent()
{
    m_items.Clear();
    m_nCurSel = LB_ERR;
    if (m_pPeer)
        m_pPeer->ItemsReset();
}

int CListBox::SetItemData(int index, std::uint32_t data)
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    m_items.SetData(static_cast<std::size_t>(index), data);
    if (m_pPeer)
        m_pPeer->ItemChanged(index);
    return index;
}

// An item may itself carry 0, so 0 does not prove that the index was bad.
std::uint32_t CListBox::GetItemData(int index) const
{
    if (index < 0 || index >= GetCount())
        return 0;
    return m_items.DataAt(static_cast<std::size_t>(index));
}

// The range is checked here because GetItemData answers 0 for a bad index, and the presenter would
// then be asked about data 0 as if a row had it.
std::string CListBox::GetItemMark(int index) const
{
    if (!m_pPresenter || index < 0 || index >= GetCount())
        return std::string();
    return m_pPresenter->ItemMark(GetItemData(index));
}

std::string CListBox::GetItemTip(int index) const
{
    if (!m_pPresenter || index < 0 || index >= GetCount())
        return std::string();
    return m_pPresenter->ItemTip(GetItemData(index));
}

// Both extra strings are replaced on each call, so the one-argument overload, which passes empty
// ones, leaves no stale path behind.
void CStatic::SetWindowText(const char* text, const std::string& path, const std::string& shorter)
{
    m_strPath = path;  // before the peer is told the text
    m_strShorter = shorter;
    CWnd::SetWindowText(text);
}

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
    Tell();
}

// The position is stored as given, without clamping it to the range.
int CProgressCtrl::SetPos(int nPos)
{
    const int previous = m_nPos;
    m_nPos = nPos;
    Tell();
    return previous;
}

void CProgressCtrl::Tell()
{
    if (m_pPeer)
        m_pPeer->ProgressChanged(m_nLower, m_nUpper, m_nPos);
}

std::vector<std::string> CListBox::Items() const
{
    std::vector<std::string> items;
    items.reserve(m_items.Size());
    for (std::size_t i = 0; i < m_items.Size(); ++i)
        items.push_back(m_items.At(i));
    return items;
}
