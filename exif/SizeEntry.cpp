/*
 * Decodes a dimension entry from its bytes, judges whether it holds a size, and words the reason
 * when it does not. ReadSizeEntry fills in the type, width, value and fault; FitsSizeEntry uses
 * the type and width to test a new value, and SizeFaultText puts the fault into words. Nothing
 * here sets Narrow.
 */
#include "exif/SizeEntry.h"

#include "exif/IfdEntry.h"

SizeEntry ReadSizeEntry(const CExifImage& image, int nEntryEnd, bool bBig)
{
    SizeEntry entry;
    std::uint32_t type = 0;
    std::uint32_t count = 0;
    // Offsets count back from the entry's end, and an early return leaves the default Type fault.
    if (nEntryEnd < 12 || !image.Read(nEntryEnd - 10, 2, bBig, type) || !image.Read(nEntryEnd - 8, 4, bBig, count))
        return entry;
    entry.type = static_cast<std::uint16_t>(type);
    entry.count = count;
    const bool bSigned = type == kTypeSShort || type == kTypeSLong;
    if (type == kTypeShort || type == kTypeSShort)
        entry.width = 2;
    else if (type == kTypeLong || type == kTypeSLong)
        entry.width = 4;
    else
        return entry;
    // A SHORT with a count of 3 needs 6 bytes, more than the field's 4.
    if (count == 0 || count > 4 / entry.width) {
        entry.fault = SizeEntry::Fault::Count;
        return entry;
    }
    std::uint32_t raw = 0;
    // Only width bytes are read, so a big-endian SHORT stored as 02 80 00 00 gives 640.
    if (!image.Read(nEntryEnd - 4, entry.width, bBig, raw)) {
        entry.fault = SizeEntry::Fault::Type;
        return entry;
    }
    // 0xFFFB becomes -5 as SSHORT but 65531 as SHORT. An unsigned LONG above INT32_MAX turns
    // negative here and still counts as a size.
    if (bSigned && entry.width == 2)
        entry.value = static_cast<std::int16_t>(raw);
    else
        entry.value = static_cast<std::int32_t>(raw);
    // An unsigned LONG above INT32_MAX is a size, if an absurd one: its
    // field holds nothing else, and the frame's size may go in.
    entry.fault = bSigned && entry.value < 0 ? SizeEntry::Fault::Negative : SizeEntry::Fault::None;
    return entry;
}

bool FitsSizeEntry(const SizeEntry& entry, std::int32_t nValue)
{
    if (nValue < 0)
        return false;
    switch (entry.type) {
    case kTypeShort: return nValue <= 0xFFFF;
    case kTypeSShort: return nValue <= 0x7FFF;
    // Types that are not whole numbers have width 0 and are refused.
    default: return entry.width == 4;
    }
}

std::string TiffTypeName(std::uint16_t type)
{
    static const char* const names[] = {nullptr,  "BYTE",   "ASCII",     "SHORT",  "LONG",
                                        "RATIONAL", "SBYTE", "UNDEFINED", "SSHORT", "SLONG",
                                        "SRATIONAL", "FLOAT", "DOUBLE",   "IFD"};
    // Type 0 has a null name, so it becomes "type 0".
    if (type < sizeof names / sizeof names[0] && names[type])
        return names[type];
    return "type " + std::to_string(type);
}

std::string SizeFaultText(const SizeEntry& entry, std::int32_t nFrameValue)
{
    switch (entry.fault) {
    case SizeEntry::Fault::None: break;
    case SizeEntry::Fault::Type: return "is stored as " + TiffTypeName(entry.type);
    case SizeEntry::Fault::Count:
        return "is stored as " + TiffTypeName(entry.type) + " with a count of " + std::to_string(entry.count);
    case SizeEntry::Fault::Negative: return "is negative (" + std::to_string(entry.value) + ")";
    case SizeEntry::Fault::Narrow:
        return "is stored as " + TiffTypeName(entry.type) + ", which cannot hold " + std::to_string(nFrameValue);
    }
    return std::string();
}
