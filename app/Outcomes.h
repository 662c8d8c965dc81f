// What the last command did to each listed file, kept beside the list: a
// small record per item, reached through the item's data (its record's
// number plus 1, 0 for none), with the texts it keeps for them; what the
// list and the status line show is worded in OutcomeText.h. It knows nothing
// of the list: the list asks it with an item's data, and the dialog reads
// and writes that data on the list itself.
#pragma once

#include "engine/FileJob.h"
#include "engine/Undo.h"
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
    // Set when the last command was an undo: what it did to the file (the
    // outcome is then None).
    bool bUndo = false;
    UndoOutcome undo = UndoOutcome::Undone;
};

class COutcomes : public CListBox::ItemPresenter {
public:
    // Records what a command found for the item whose data is itemData;
    // failureText is the text of the box that ended the run, for a failure.
    // Returns the data the item is to carry: the same when it had a record,
    // else the new record's.
    std::uint32_t Record(std::uint32_t itemData, const FileReport& report, const std::string& failureText);
    // The same for what an undo did to the item's file.
    std::uint32_t RecordUndo(std::uint32_t itemData, const UndoReport& report, const std::string& failureText);
    // The item's outcome; null for one not measured since it was added.
    const ItemOutcome* Find(std::uint32_t itemData) const;
    // The whole outcome in words; empty for none.
    std::string Describe(std::uint32_t itemData) const;
    // The same facts in fewer words, for a line too narrow for the whole (a
    // declared size); empty where the whole is the only wording.
    std::string DescribeBriefly(std::uint32_t itemData) const;
    // An item's index is not its data: a caller still passing one fails to
    // build instead of reading another item's record.
    std::uint32_t Record(int, const FileReport&, const std::string&) = delete;
    const ItemOutcome* Find(int) const = delete;
    std::string Describe(int) const = delete;
    std::string DescribeBriefly(int) const = delete;
    // The items are gone (Delete All).
    void Clear();

    // Each outcome's mark beside the path: told apart without colour.
    static const char* Mark(Outcome outcome);
    // Failed, nothing to correct, or online-only (not measured): what the
    // next-problem key looks for.
    static bool IsProblem(Outcome outcome);
    static bool IsProblem(const ItemOutcome& record);

    std::string ItemMark(std::uint32_t itemData) const override;
    std::string ItemTip(std::uint32_t itemData) const override { return Describe(itemData); }

private:
    std::uint32_t Keep(const std::string& text);
    std::uint32_t Store(std::uint32_t itemData, const ItemOutcome& record);
    const std::string& ReasonOf(const ItemOutcome& record) const;

    // Records in blocks, so that a list of a million items grows without
    // copying them all; an item's data is its record's number plus 1.
    std::deque<ItemOutcome> m_records;
    std::vector<std::string> m_texts{std::string()};  // text 0 is none
    std::unordered_map<std::string, std::uint32_t> m_textIds;
};

