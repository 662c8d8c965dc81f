#include "exif/ExifLookup.h"

#include "exif/ExifSegments.h"

#include <climits>

bool ReadField(const CExifImage& image, int& nCursor, unsigned n, bool bBigEndian,
               std::uint32_t& value)
{
    std::uint32_t v = 0;
    if (!image.Read(nCursor, n, bBigEndian, v))
        return false;
    value = v;
    nCursor += static_cast<int>(n);  // the image ends before INT32_MAX
    return true;
}

bool DecodeIfdEntry(const CExifImage& image, int& nCursor, bool bBigEndian, IfdEntry& entry)
{
    // All twelve bytes must be there before anything is decoded.
    unsigned char b[12];
    if (!image.ReadBytes(nCursor, b, sizeof b))
        return false;
    auto number = [&](unsigned at, unsigned n) {
        std::uint32_t v = 0;
        for (unsigned i = 0; i < n; ++i)
            v |= static_cast<std::uint32_t>(b[at + i]) << (8 * (bBigEndian ? n - 1 - i : i));
        return v;
    };
    entry.wTag = static_cast<std::uint16_t>(number(0, 2));
    entry.wType = static_cast<std::uint16_t>(number(2, 2));
    entry.dwCount = number(4, 4);
    // A SHORT is the field's first two bytes; the other two are not used.
    entry.dwValue = entry.wType == kTypeShort ? number(8, 2) : number(8, 4);
    nCursor += 12;
    return true;
}

int LookupTag(const CExifImage& image, std::uint16_t wTag, TagMatch& match)
{
    int nBase = 0;
    if (!FindTiffHeader(image, nBase))
        return 0;
    bool bBig = false;
    if (GetByteOrder(image, nBase, bBig))
        LookupTagAt(image, nBase, bBig, wTag, match);
    return 1;
}

void LookupTagAt(const CExifImage& image, int nBase, bool bBig, std::uint16_t wTag, TagMatch& match)
{
    auto record = [&](const IfdEntry& entry, int nEnd) {
        match.bFound = true;
        match.dwValue = entry.dwValue;
        match.nEntryEnd = nEnd;
        image.Keep(nEnd - 12, 12);  // the correction reads it again after the file is closed
    };

    // IFD0 is taken to start right after the 8-byte header, whatever it says.
    if (nBase > INT_MAX - 8)
        return;
    int nCursor = nBase + 8;
    std::uint32_t count = 0;
    if (!ReadField(image, nCursor, 2, bBig, count))
        return;
    const int nCount = static_cast<std::int16_t>(count);
    if (nCount <= 0)
        return;

    std::int32_t nExifOffset = 0;
    IfdEntry entry{};
    for (int i = 0; i < nCount; ++i) {
        if (!DecodeIfdEntry(image, nCursor, bBig, entry))
            return;
        if (entry.wTag == wTag) {
            record(entry, nCursor);
            if (entry.dwCount != 0)
                return;
            break;  // a count of 0 sends the search on to the Exif IFD
        }
        if (entry.wTag == kTagExifIfdPointer)
            nExifOffset = static_cast<std::int32_t>(entry.dwValue);
    }

    if (nExifOffset <= 0)
        return;
    const std::int64_t nExifIfd = static_cast<std::int64_t>(nBase) + nExifOffset;
    if (nExifIfd > INT_MAX)
        return;
    nCursor = static_cast<int>(nExifIfd);
    if (!ReadField(image, nCursor, 2, bBig, count))
        return;
    const int nExifCount = static_cast<std::int16_t>(count);
    for (int j = 0; j < nExifCount; ++j) {
        if (!DecodeIfdEntry(image, nCursor, bBig, entry))
            return;
        if (entry.wTag == wTag) {
            record(entry, nCursor);
            return;
        }
    }
}
