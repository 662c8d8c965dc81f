/*
 * Turns an outcome record into a sentence or a one-character mark, keeping no state of its own. A
 * description starts from the record's bUndo flag: an undo record is worded by its undo result,
 * any other by its outcome. The reason text comes in beside the record, since the record holds
 * just its number. UnreadSizeText works earlier in the path, on the report itself: the store keeps
 * its text, and that text comes back here as the reason of a NoSizeTags record.
 */
#include "app/OutcomeText.h"
#include "app/Outcomes.h"

#include "res/Strings.h"
#include "res/resource.h"

// An empty result matters to DescribeOutcome: with no reason kept, it names the missing tags
// instead.
std::string UnreadSizeText(const FileReport& report)
{
    bool bWidth = false;
    const SizeEntry* entry = UnreadSizeEntry(report, bWidth);
    if (!entry)
        return std::string();
    // A std::string must not be built from a null pointer, so a text that did not load becomes an
    // empty axis name.
    const char* axisText = LoadResString(bWidth ? IDS_EXIF_WIDTH : IDS_EXIF_HEIGHT);
    const std::string axis = axisText ? axisText : "";
    const std::string type = TiffTypeName(entry->type);
    switch (entry->fault) {
    case SizeEntry::Fault::Count: return FormatRes(IDS_SIZE_COUNT, {axis, type, std::to_string(entry->count)});
    case SizeEntry::Fault::Negative: return FormatRes(IDS_SIZE_NEGATIVE, {axis, std::to_string(entry->value)});
    // The number shown here is the frame's size on that axis, not the entry's own value as in the
    // case above.
    case SizeEntry::Fault::Narrow:
        return FormatRes(IDS_SIZE_NARROW,
                         {axis, type, std::to_string(bWidth ? report.frameWidth : report.frameHeight)});
    // Both leave the switch for the type wording at the end, so an entry that was found always
    // yields a text.
    case SizeEntry::Fault::Type:
    case SizeEntry::Fault::None: break;
    }
    return FormatRes(IDS_SIZE_TYPE, {axis, type});
}

const char* OutcomeMark(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Corrected: return "+";
    case Outcome::Right: return "=";
    case Outcome::NeedsCorrecting: return "!";
    case Outcome::Declared: return "@";
    // Three outcomes share this mark; DescribeOutcome's wording tells them apart.
    case Outcome::NoExif:
    case Outcome::NoSizeTags:
    case Outcome::NoFrame: return "-";
    case Outcome::OnlineOnly: return "~";
    case Outcome::Failed: return "X";
    // None, like a value outside the enum, ends in the empty mark rather than a null pointer.
    case Outcome::None: break;
    }
    return "";
}

const char* UndoMark(UndoOutcome outcome)
{
    switch (outcome) {
    case UndoOutcome::Undone:
    // Undone and AsBefore look alike in the list and differ only in DescribeUndo's texts.
    case UndoOutcome::AsBefore: return "<";
    case UndoOutcome::Changed: return "#";
    case UndoOutcome::Failed: return "X";
    }
    return "";
}

namespace {

// Only a failure uses the reason; RecordUndo keeps none for the other results.
std::string DescribeUndo(const ItemOutcome& r, const std::string& reason)
{
    switch (r.undo) {
    case UndoOutcome::Undone: return FormatRes(IDS_OUTCOME_UNDONE, {});
    case UndoOutcome::AsBefore: return FormatRes(IDS_OUTCOME_UNDO_AS_BEFORE, {});
    case UndoOutcome::Changed: return FormatRes(IDS_OUTCOME_UNDO_CHANGED, {});
    case UndoOutcome::Failed: return FormatRes(IDS_OUTCOME_UNDO_FAILED, {reason});
    }
    return std::string();
}

std::string DescribeDeclared(const ItemOutcome& r, const std::string& factor, bool bBriefly)
{
    // Sizes above the frame on an axis are an upscale, not a denser screen.
    const bool bDenser = r.nExifWidth <= r.nFrameWidth && r.nExifHeight <= r.nFrameHeight;
    // Only the sizes shown are swapped. The test above needs the unswapped ones, which lie along
    // the frame's axes: 4000 x 3000 in a 4800 x 3600 frame is denser, but turned to 3000 x 4000
    // its height would exceed 3600 and pick the other wording.
    const std::int32_t nShownWidth = r.bTurned ? r.nExifHeight : r.nExifWidth;
    const std::int32_t nShownHeight = r.bTurned ? r.nExifWidth : r.nExifHeight;
    auto n = [](std::int32_t v) { return std::to_string(v); };
    // The brief form wins over the other two, and all three texts get the same five arguments in
    // the same order, so a change here touches each of them.
    return FormatRes(bBriefly ? IDS_OUTCOME_DECLARED_BRIEF
                     : bDenser ? IDS_OUTCOME_DECLARED
                               : IDS_OUTCOME_DECLARED_SIZE,
                     {n(nShownWidth), n(nShownHeight), n(r.nFrameWidth), n(r.nFrameHeight), factor});
}

}  // namespace

std::string DescribeOutcomeBriefly(const ItemOutcome& record, const std::string& reason)
{
    // An undo record needs no test of its own: its outcome is None, so it has no short form.
    if (record.outcome != Outcome::Declared)
        return std::string();
    return DescribeDeclared(record, reason, true);
}

std::string DescribeOutcome(const ItemOutcome& record, const std::string& reason)
{
    const ItemOutcome* r = &record;
    // This must come before the switch: an undo record's outcome is None and would give an empty
    // text.
    if (r->bUndo)
        return DescribeUndo(*r, reason);
    auto n = [](std::int32_t v) { return std::to_string(v); };
    switch (r->outcome) {
    case Outcome::Corrected:
        return FormatRes(IDS_OUTCOME_CORRECTED,
                         {n(r->nExifWidth), n(r->nExifHeight), n(r->nFrameWidth), n(r->nFrameHeight)});
    case Outcome::Right:
        return FormatRes(IDS_OUTCOME_RIGHT, {n(r->nFrameWidth), n(r->nFrameHeight)});
    case Outcome::NeedsCorrecting:
        return FormatRes(IDS_OUTCOME_NEEDS,
                         {n(r->nExifWidth), n(r->nExifHeight), n(r->nFrameWidth), n(r->nFrameHeight)});
    case Outcome::Declared:
        return DescribeDeclared(*r, reason, false);
    case Outcome::NoExif:
        return FormatRes(IDS_OUTCOME_NO_EXIF, {});
    case Outcome::NoSizeTags: {
        // A kept reason means an entry was there but held no usable size, which says more than
        // naming a missing tag.
        if (!reason.empty())
            return FormatRes(IDS_OUTCOME_NOT_SIZE, {reason});
        // With the width found and the height not, the first two tests fail and PixelYDimension is
        // named.
        const char* missing = !r->bWidthFound && !r->bHeightFound ? "PixelXDimension/PixelYDimension"
                              : !r->bWidthFound                   ? "PixelXDimension"
                                                                  : "PixelYDimension";
        return FormatRes(IDS_OUTCOME_NO_TAGS, {missing});
    }
    case Outcome::NoFrame:
        return FormatRes(IDS_OUTCOME_NO_FRAME, {reason});
    case Outcome::OnlineOnly:
        return FormatRes(IDS_OUTCOME_ONLINE, {});
    case Outcome::Failed:
        return FormatRes(IDS_OUTCOME_FAILED, {reason});
    case Outcome::None:
        break;
    }
    return std::string();
}
