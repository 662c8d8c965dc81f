#include "app/Outcomes.h"

#include "res/Strings.h"
#include "res/resource.h"

std::string UnreadSizeText(const FileReport& report)
{
    bool bWidth = false;
    const SizeEntry* entry = UnreadSizeEntry(report, bWidth);
    if (!entry)
        return std::string();
    const char* axisText = LoadResString(bWidth ? IDS_EXIF_WIDTH : IDS_EXIF_HEIGHT);
    const std::string axis = axisText ? axisText : "";
    const std::string type = TiffTypeName(entry->type);
    switch (entry->fault) {
    case SizeEntry::Fault::Count: return FormatRes(IDS_SIZE_COUNT, {axis, type, std::to_string(entry->count)});
    case SizeEntry::Fault::Negative: return FormatRes(IDS_SIZE_NEGATIVE, {axis, std::to_string(entry->value)});
    case SizeEntry::Fault::Narrow:
        return FormatRes(IDS_SIZE_NARROW,
                         {axis, type, std::to_string(bWidth ? report.frameWidth : report.frameHeight)});
    case SizeEntry::Fault::Type:
    case SizeEntry::Fault::None: break;
    }
    return FormatRes(IDS_SIZE_TYPE, {axis, type});
}

std::uint32_t COutcomes::Keep(const std::string& text)
{
    if (text.empty())
        return 0;
    // The same few texts come back for many files (the library's messages):
    // each is kept once.
    const auto found = m_textIds.find(text);
    if (found != m_textIds.end())
        return found->second;
    const auto id = static_cast<std::uint32_t>(m_texts.size());
    m_texts.push_back(text);
    m_textIds.emplace(text, id);
    return id;
}

std::uint32_t COutcomes::Record(std::uint32_t itemData, const FileReport& report, const std::string& failureText)
{
    ItemOutcome record;
    record.outcome = report.outcome;
    record.bWidthFound = report.widthFound;
    record.bHeightFound = report.heightFound;
    record.nExifWidth = report.exifWidth;
    record.nExifHeight = report.exifHeight;
    record.nFrameWidth = report.frameWidth;
    record.nFrameHeight = report.frameHeight;
    if (report.outcome == Outcome::Failed) {
        record.nReason = Keep(failureText);
    } else if (report.outcome == Outcome::Declared) {
        record.bTurned = report.shownWidth != report.exifWidth || report.shownHeight != report.exifHeight;
        record.nReason = Keep(DensityFactorText(report.density));
    } else if (report.outcome == Outcome::NoFrame) {
        record.nReason = Keep(NoFrameReason(report));
    } else if (report.outcome == Outcome::NoSizeTags) {
        record.nReason = Keep(UnreadSizeText(report));
    }

    if (itemData != 0 && itemData <= m_records.size()) {
        m_records[itemData - 1] = record;
        return itemData;
    }
    m_records.push_back(record);
    return static_cast<std::uint32_t>(m_records.size());
}

const ItemOutcome* COutcomes::Find(std::uint32_t itemData) const
{
    if (itemData == 0 || itemData > m_records.size())
        return nullptr;
    return &m_records[itemData - 1];
}

void COutcomes::Clear()
{
    m_records.clear();
    m_texts.assign(1, std::string());
    m_textIds.clear();
}

const char* COutcomes::Mark(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Corrected: return "+";
    case Outcome::Right: return "=";
    case Outcome::NeedsCorrecting: return "!";
    case Outcome::Declared: return "@";
    case Outcome::NoExif:
    case Outcome::NoSizeTags:
    case Outcome::NoFrame: return "-";
    case Outcome::OnlineOnly: return "~";
    case Outcome::Failed: return "X";
    case Outcome::None: break;
    }
    return "";
}

bool COutcomes::IsProblem(Outcome outcome)
{
    return outcome == Outcome::Failed || outcome == Outcome::NoExif || outcome == Outcome::NoSizeTags
           || outcome == Outcome::NoFrame || outcome == Outcome::OnlineOnly;
}

std::string COutcomes::ItemMark(std::uint32_t itemData) const
{
    const ItemOutcome* record = Find(itemData);
    return record ? Mark(record->outcome) : "";
}

namespace {

std::string DescribeDeclared(const ItemOutcome& r, const std::string& factor, bool bBriefly)
{
    // Sizes above the frame on an axis are an upscale, not a denser screen.
    const bool bDenser = r.nExifWidth <= r.nFrameWidth && r.nExifHeight <= r.nFrameHeight;
    const std::int32_t nShownWidth = r.bTurned ? r.nExifHeight : r.nExifWidth;
    const std::int32_t nShownHeight = r.bTurned ? r.nExifWidth : r.nExifHeight;
    auto n = [](std::int32_t v) { return std::to_string(v); };
    return FormatRes(bBriefly ? IDS_OUTCOME_DECLARED_BRIEF
                     : bDenser ? IDS_OUTCOME_DECLARED
                               : IDS_OUTCOME_DECLARED_SIZE,
                     {n(nShownWidth), n(nShownHeight), n(r.nFrameWidth), n(r.nFrameHeight), factor});
}

}  // namespace

std::string COutcomes::DescribeBriefly(std::uint32_t itemData) const
{
    const ItemOutcome* r = Find(itemData);
    if (!r || r->outcome != Outcome::Declared)
        return std::string();
    return DescribeDeclared(*r, m_texts[r->nReason < m_texts.size() ? r->nReason : 0], true);
}

std::string COutcomes::Describe(std::uint32_t itemData) const
{
    const ItemOutcome* r = Find(itemData);
    if (!r)
        return std::string();
    const std::string& reason = m_texts[r->nReason < m_texts.size() ? r->nReason : 0];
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
        if (!reason.empty())
            return FormatRes(IDS_OUTCOME_NOT_SIZE, {reason});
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
