// What the last command did to each listed file, kept beside the list: a
// small record per item, reached through the item's data, and the texts the
// list and the status line show for it.
#pragma once

#include "engine/FileJob.h"
#include "engine/Numbers.h"
#include "platform/Controls.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

struct ItemOutcome {
    Outcome outcome = Outcome::None;
    bool bWidthFound = false;   // for NoSizeTags: which tag was there
    bool bHeightFound = false;
    bool bTurned = false;       // for Declared: shown turned a quarter (Orientation 5 to 8)
    std::int32_t nExifWidth = 0;
    std::int32_t nExifHeight = 0;
    std::int32_t nFrameWidth = 0;
    std::int32_t nFrameHeight = 0;
    std::uint32_t nReason = 0;  // a kept text (the library's message, a box's text, a density); 0 for none
};

class COutcomes : public CListBox::ItemPresenter {
public:
    explicit COutcomes(CListBox& list) : m_list(list) {}

    // Records what a command found for the item; failureText is the text of
    // the box that ended the run, for a failure.
    void Record(int nIndex, const FileReport& report, const std::string& failureText);
    // The item's outcome; null for one not measured since it was added.
    const ItemOutcome* Find(int nIndex) const;
    // The whole outcome in words; empty for none.
    std::string Describe(int nIndex) const;
    // The items are gone (Delete All).
    void Clear();

    // Each outcome's mark beside the path: told apart without colour.
    static const char* Mark(Outcome outcome);
    // Failed, or nothing to correct: what the next-problem key looks for.
    static bool IsProblem(Outcome outcome);

    std::string ItemMark(int index) const override;
    std::string ItemTip(int index) const override { return Describe(index); }

private:
    std::uint32_t Keep(const std::string& text);

    CListBox& m_list;
    // Records in blocks, so that a list of a million items grows without
    // copying them all; an item's data is its record's number plus 1.
    std::deque<ItemOutcome> m_records;
    std::vector<std::string> m_texts{std::string()};  // text 0 is none
    std::unordered_map<std::string, std::uint32_t> m_textIds;
};

// A string of the table with %1, %2, ... filled in.
std::string FormatRes(unsigned id, const std::vector<std::string>& args);
