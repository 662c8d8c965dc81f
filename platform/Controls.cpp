#include "platform/Controls.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
}  // namespace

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

BOOL CWnd::EnableWindow(BOOL enable)
{
    const BOOL wasDisabled = m_bEnabled ? FALSE : TRUE;
    m_bEnabled = enable != FALSE;
    if (m_pPeer)
        m_pPeer->EnabledChanged(m_bEnabled);
    return wasDisabled;
}

void CWnd::AttachControl(int id, platform::ControlPeer* peer)
{
    m_nID = id;
    m_pPeer = peer;
    if (m_pPeer) {
        m_pPeer->Attached(this);
        m_pPeer->EnabledChanged(m_bEnabled);
        m_pPeer->ContentChanged();
    }
}

int CListBox::AddString(const char* text)
{
    std::string item(text);
    // After any items that compare equal, as a sorted list box places them.
    auto pos = std::upper_bound(m_items.begin(), m_items.end(), item,
                                [](const std::string& a, const std::string& b) {
                                    return platform::CompareNoCase(a, b) < 0;
                                });
    const int index = static_cast<int>(pos - m_items.begin());
    m_items.insert(pos, std::move(item));
    if (m_nCurSel != LB_ERR && index <= m_nCurSel)
        ++m_nCurSel;  // the selection stays on its item
    if (m_pPeer)
        m_pPeer->ContentChanged();
    return index;
}

int CListBox::FindString(int startAfter, const char* prefix) const
{
    const int count = GetCount();
    if (count == 0)
        return LB_ERR;
    // Search from the item after startAfter, wrapping round; -1 means from the top.
    const int first = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        if (platform::StartsWithNoCase(m_items[static_cast<std::size_t>(i)], prefix))
            return i;
    }
    return LB_ERR;
}

int CListBox::SetCurSel(int index)
{
    if (index < -1 || index >= GetCount())
        return LB_ERR;
    m_nCurSel = index;
    if (m_pPeer)
        m_pPeer->ContentChanged();
    return index == -1 ? LB_ERR : index;
}

int CListBox::GetTextLen(int index) const
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    return static_cast<int>(m_items[static_cast<std::size_t>(index)].size());
}

int CListBox::GetText(int index, char* buffer, std::size_t size) const
{
    const int len = GetTextLen(index);
    if (len == LB_ERR || static_cast<std::size_t>(len) >= size)
        return LB_ERR;
    std::memcpy(buffer, m_items[static_cast<std::size_t>(index)].c_str(),
                static_cast<std::size_t>(len) + 1);
    return len;
}

void CListBox::ResetContent()
{
    m_items.clear();
    m_nCurSel = LB_ERR;
    if (m_pPeer)
        m_pPeer->ContentChanged();
}
