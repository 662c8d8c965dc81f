/*
 * Keeps one record per item and hands back the number by which the item finds it again. Record and
 * RecordUndo each fill a fresh record, pass its reason through Keep and let Store place it; the
 * caller must then set the returned number on the item. Reading goes the other way, through Find
 * and ReasonOf to the wording functions. Records are not removed singly, so numbers stay valid
 * until Clear, after which an old one finds nothing or a newer item's record.
 */
#include "app/Outcomes.h"
#include "app/OutcomeText.h"

#include "res/Strings.h"
#include "res/resource.h"

// Gives the text's index in m_texts. Empty text maps to 0, the slot that stands for no reason.
std::uint32_t COutcomes::Keep(const std::string& text)
{
    if (text.empty())
        return 0;
    // The same few texts come back for many files (the library's messages):
    // each is kept once.
    const auto found = m_textIds.find(text);
    if (found != m_textIds.end())
        return found->second;
    // Taken before the push, the size is the new text's index: with only the empty text 0 stored,
    // the first real text gets 1.
    const auto id = static_cast<std::uint32_t>(m_texts.size());
    m_texts.push_back(text);
    m_textIds.emplace(text, id);
    return id;
}

std::uint32_t COutcomes::Record(std::uint32_t itemData, const FileReport& report, const std::string& failureText)
{
    // Starting from defaults clears whatever an earlier command left, an undo's flag included.
    ItemOutcome record;
    record.outcome = report.outcome;
    record.bWidthFound = report.sizes.width.found;
    record.bHeightFound = report.sizes.height.found;
    record.nExifWidth = report.exifWidth;
    record.nExifHeight = report.exifHeight;
    record.nFrameWidth = report.frameWidth;
    record.nFrameHeight = report.frameHeight;
    if (report.outcome == Outcome::Failed) {
        record.nReason = Keep(failureText);
    } else if (report.outcome == Outcome::Declared) {
        // The turn is inferred from the sizes: Exif 4000 x 3000 shown as 3000 x 4000 counts as
        // turned. A square never does, and swapping it would change nothing.
        record.bTurned = report.shownWidth != report.exifWidth || report.shownHeight != report.exifHeight;
        record.nReason = Keep(DensityFactorText(report.density));
    } else if (report.outcome == Outcome::NoFrame) {
        record.nReason = Keep(NoFrameReason(report));
    } else if (report.outcome == Outcome::NoSizeTags) {
        // Worded now, because the record does not carry the entry's type, count or fault.
        record.nReason = Keep(UnreadSizeText(report));
    }

    return Store(itemData, record);
}

std::uint32_t COutcomes::RecordUndo(std::uint32_t itemData, const UndoReport& report, const std::string& failureText)
{
    ItemOutcome record;
    // The outcome stays None and the sizes 0, so readers must look at this flag first.
    record.bUndo = true;
    record.undo = report.outcome;
    if (report.outcome == UndoOutcome::Failed)
        record.nReason = Keep(failureText);
    return Store(itemData, record);
}

// With five records, data 3 overwrites index 2 and returns 3; data 0 or 9 appends a sixth and
// returns 6.
std::uint32_t COutcomes::Store(std::uint32_t itemData, const ItemOutcome& record)
{
    if (itemData != 0 && itemData <= m_records.size()) {
        m_records[itemData - 1] = record;
        return itemData;
    }
    m_records.push_back(record);
    return static_cast<std::uint32_t>(m_records.size());
}

const ItemOutcome* COutcomes::Find(std::uint32_t itemData) const
{
    // Zero must be caught here, as 0 - 1 would wrap to a huge index. The pointer returned outlives
    // later appends to the deque, but not Clear.
    if (itemData == 0 || itemData > m_records.size())
        return nullptr;
    return &m_records[itemData - 1];
}

void COutcomes::Clear()
{
    m_records.clear();
    // Text 0 has to be there again at once: ReasonOf falls back on it, and Keep numbers from 1.
    // The ids go too, or they would point at texts no longer kept.
    m_texts.assign(1, std::string());
    m_textIds.clear();
}

const char* COutcomes::Mark(Outcome outcome) { return OutcomeMark(outcome); }

bool COutcomes::IsProblem(Outcome outcome)
{
    return outcome == Outcome::Failed || outcome == Outcome::NoExif || outcome == Outcome::NoSizeTags
           || outcome == Outcome::NoFrame || outcome == Outcome::OnlineOnly;
}

bool COutcomes::IsProblem(const ItemOutcome& record)
{
    // Without this test an undo that failed would be judged by its outcome, None, and passed over.
    if (record.bUndo)
        return record.undo == UndoOutcome::Changed || record.undo == UndoOutcome::Failed;
    return IsProblem(record.outcome);
}

std::string COutcomes::ItemMark(std::uint32_t itemData) const
{
    const ItemOutcome* record = Find(itemData);
    if (!record)
        return "";
    return record->bUndo ? UndoMark(record->undo) : Mark(record->outcome);
}

// The reference points into m_texts, so it must be used before another Keep or Clear can move or
// drop the text.
const std::string& COutcomes::ReasonOf(const ItemOutcome& record) const
{
    return m_texts[record.nReason < m_texts.size() ? record.nReason : 0];
}

std::string COutcomes::DescribeBriefly(std::uint32_t itemData) const
{
    const ItemOutcome* r = Find(itemData);
    return r ? DescribeOutcomeBriefly(*r, ReasonOf(*r)) : std::string();
}

std::string COutcomes::Describe(std::uint32_t itemData) const
{
    const ItemOutcome* r = Find(itemData);
    return r ? DescribeOutcome(*r, ReasonOf(*r)) : std::string();
}
