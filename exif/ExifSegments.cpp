#include "exif/ExifSegments.h"

#include <climits>

namespace {

constexpr std::uint32_t kExif = 0x45786966u;  // "Exif"

// Marker codes that the walk treats specially.
constexpr std::uint32_t kTem = 0x01, kRst0 = 0xD0, kRst7 = 0xD7, kSoi = 0xD8, kEoi = 0xD9,
                        kSos = 0xDA, kApp1 = 0xE1;

}  // namespace

bool HasSignature(const CExifImage& image)
{
    std::uint32_t head = 0;
    if (image.Read(0, 4, true, head) && head == kExif)
        return true;
    std::uint32_t mark = 0;
    return image.Read(0, 2, true, mark) && (mark == 0x4949u || mark == 0x4D4Du);
}

bool FindExifSegment(const CExifImage& image, int& nTiffBase)
{
    std::uint32_t v = 0;
    if (!image.ReadFromFileStart(0, 2, true, v) || v != 0xFFD8u)
        return false;
    // Every step moves on by at least two bytes and every read is bounded by
    // the file, so the walk ends.
    std::int64_t at = 2;
    for (;;) {
        if (!image.ReadFromFileStart(at, 1, true, v) || v != 0xFF)
            return false;
        std::uint32_t code = 0xFF;
        while (code == 0xFF) {  // fill bytes
            if (!image.ReadFromFileStart(++at, 1, true, code))
                return false;
        }
        ++at;
        if (code == kTem || (code >= kRst0 && code <= kRst7))
            continue;  // no length, no payload
        if (code == 0x00 || code == kSoi || code == kEoi || code == kSos)
            return false;  // not a marker, or the header part is over
        std::uint32_t length = 0;
        if (!image.ReadFromFileStart(at, 2, true, length) || length < 2)
            return false;
        std::uint32_t id = 0, pad = 0;
        if (code == kApp1 && length >= 8 && image.ReadFromFileStart(at + 2, 4, true, id) && id == kExif
            && image.ReadFromFileStart(at + 6, 2, true, pad) && pad == 0) {
            // The TIFF header follows at file offset at + 8, image offset at + 2.
            if (at + 2 > INT_MAX)
                return false;
            nTiffBase = static_cast<int>(at + 2);
            return true;
        }
        at += length;
    }
}

bool FindTiffHeader(const CExifImage& image, int& nBase)
{
    CExifImage::HeaderMemo& memo = image.Memo();
    if (!memo.known) {
        int nFound = 0;
        bool bFound = true;
        std::uint32_t mark = 0;
        if (!HasSignature(image))
            bFound = FindExifSegment(image, nFound);
        else
            nFound = image.Read(0, 2, true, mark) && (mark == 0x4949u || mark == 0x4D4Du) ? 0 : 6;
        memo.found = bFound;
        memo.nBase = bFound ? nFound : 0;
        memo.known = true;
        if (bFound) {
            image.Keep(0, image.Size() < 4 ? static_cast<std::size_t>(image.Size()) : 4);
            image.Keep(nFound, 2);
        }
    }
    nBase = memo.nBase;
    return memo.found;
}

bool GetByteOrder(const CExifImage& image, int nBase, bool& bBigEndian)
{
    std::uint32_t mark = 0;
    if (!image.Read(nBase, 2, true, mark))
        return false;
    bBigEndian = mark == 0x4D4Du;
    return true;
}
