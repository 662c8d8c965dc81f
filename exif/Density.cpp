/*
 * Turns the resolution tags of IFD0 into the size at which a browser shows a frame, and into a
 * short text of the scale. ReadDisplayDensity fills a DisplayDensity, in which a flag set to true
 * means its value was read; DensityCorrectedSize and DensityFactorText then work from that struct
 * alone, without the image. The arithmetic stays in 64-bit integers, so a size can be compared
 * exactly with the one an Exif entry holds.
 */
#include "exif/Density.h"

#include "exif/ExifLookup.h"
#include "exif/ExifSegments.h"

#include <climits>

namespace {

// The entry's single value of the given type; false when it has another type
// or count, or its bytes are outside the image.
bool ReadShort(const IfdEntry& entry, std::uint16_t& value)
{
    if (entry.wType != kTypeShort || entry.dwCount != 1)
        return false;
    value = static_cast<std::uint16_t>(entry.dwValue);
    return true;
}

bool ReadRational(const CExifImage& image, int nBase, bool bBig, const IfdEntry& entry, Rational& value)
{
    if (entry.wType != kTypeRational || entry.dwCount != 1)
        return false;
    // Eight bytes do not fit the field: it holds their TIFF offset.
    const std::int64_t at = static_cast<std::int64_t>(nBase) + entry.dwValue;
    // Both terms go into locals first, so value keeps its old content when the second read fails.
    std::uint32_t num = 0;
    std::uint32_t den = 0;
    if (!image.Read(at, 4, bBig, num) || !image.Read(at + 4, 4, bBig, den))
        return false;
    value.num = num;
    value.den = den;
    return true;
}

// round(frame x 72 x den / (num x k)) with halves up, for k = 1 (inches) or
// k = 2.54 written as 254 / 100 (centimetres). With a frame below 2^16 and
// 32-bit terms the largest numerator, 2 x 65535 x 7200 x (2^32 - 1) plus
// 254 x (2^32 - 1), stays below 2^62.
std::uint64_t Scaled(std::uint32_t frame, const Rational& resolution, bool bCentimetres)
{
    // A 1001-pixel frame at 144/1 per inch gives twice = 144144 and divisor = 144, so (144144 +
    // 144) / 288 = 501, which is 500.5 rounded up. The caller must rule out a zero num, which
    // would divide by zero here.
    const std::uint64_t scale = bCentimetres ? 7200 : 72;   // 72, times 100 for cm
    const std::uint64_t divisor = static_cast<std::uint64_t>(resolution.num) * (bCentimetres ? 254 : 1);
    const std::uint64_t twice = 2 * static_cast<std::uint64_t>(frame) * scale * resolution.den;
    return (twice + divisor) / (2 * divisor);
}

}  // namespace

void ReadDisplayDensity(const CExifImage& image, DisplayDensity& density)
{
    int nBase = 0;
    bool bBig = false;
    // The limit on nBase keeps nBase + 8, the position just past the eight-byte TIFF header, from
    // overflowing an int.
    if (!FindTiffHeader(image, nBase) || !GetByteOrder(image, nBase, bBig) || nBase > INT_MAX - 8)
        return;
    int nCursor = nBase + 8;
    std::uint32_t count = 0;
    if (!ReadField(image, nCursor, 2, bBig, count))
        return;
    // The count is taken as signed 16 bits: 0x8000 and above turn negative, and the loop then
    // reads no entry at all.
    const int nCount = static_cast<std::int16_t>(count);
    IfdEntry entry{};
    for (int i = 0; i < nCount; ++i) {
        // An entry that cannot be decoded ends the walk, but what earlier entries gave stays in
        // density.
        if (!DecodeIfdEntry(image, nCursor, bBig, entry))
            return;
        switch (entry.wTag) {
        case kTagXResolution:
            // The flag takes the result of the read, so an entry of the wrong type or count leaves
            // it false and a later entry with the same tag still gets its turn.
            if (!density.bXResolution)
                density.bXResolution = ReadRational(image, nBase, bBig, entry, density.xResolution);
            break;
        case kTagYResolution:
            if (!density.bYResolution)
                density.bYResolution = ReadRational(image, nBase, bBig, entry, density.yResolution);
            break;
        case kTagResolutionUnit:
            if (!density.bUnit)
                density.bUnit = ReadShort(entry, density.unit);
            break;
        case kTagOrientation:
            if (!density.bOrientation)
                density.bOrientation = ReadShort(entry, density.orientation);
            break;
        default:
            break;
        }
    }
}

bool IsPlainSizeEntry(const SizeEntry& entry)
{
    return (entry.type == kTypeShort || entry.type == kTypeLong) && entry.count == 1;
}

bool DensityCorrectedSize(const DisplayDensity& density, std::uint32_t frameWidth,
                          std::uint32_t frameHeight, std::uint64_t& width, std::uint64_t& height)
{
    if (!density.bUnit || (density.unit != kUnitInch && density.unit != kUnitCentimetre))
        return false;
    if (!density.bXResolution || !density.bYResolution)
        return false;
    const Rational& x = density.xResolution;
    const Rational& y = density.yResolution;
    // A zero num would divide by zero in Scaled, a zero den would give a size of 0, and a frame
    // side above 0xFFFF would break the bound that keeps its sums within 64 bits. On every false
    // return width and height are left as they were.
    if (x.num == 0 || x.den == 0 || y.num == 0 || y.den == 0 || frameWidth > 0xFFFF || frameHeight > 0xFFFF)
        return false;
    const bool bCentimetres = density.unit == kUnitCentimetre;
    width = Scaled(frameWidth, x, bCentimetres);
    height = Scaled(frameHeight, y, bCentimetres);
    return true;
}

namespace {

std::string FactorText(const Rational& resolution, bool bCentimetres)
{
    if (resolution.den == 0)
        return "?";
    // Hundredths of resolution / 72, or of resolution x 2.54 / 72, rounded.
    const std::uint64_t num = static_cast<std::uint64_t>(resolution.num) * (bCentimetres ? 254 : 100);
    // For 96/1 per inch, num is 9600 and den 72, so hundredths is (19200 + 72) / 144 = 133 and the
    // text "1.33x".
    const std::uint64_t den = static_cast<std::uint64_t>(resolution.den) * 72;
    const std::uint64_t hundredths = (2 * num + den) / (2 * den);
    std::string text = std::to_string(hundredths / 100);
    const unsigned fraction = static_cast<unsigned>(hundredths % 100);
    if (fraction != 0) {
        text += '.';
        // The tens digit is written even when it is 0, so 105 hundredths read "1.05x" and not
        // "1.5x"; a last digit of 0 is dropped, so 150 read "1.5x".
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += static_cast<char>('0' + fraction % 10);
    }
    return text + "x";
}

}  // namespace

std::string DensityFactorText(const DisplayDensity& density)
{
    // Any unit but centimetres, a missing one included, is reckoned as inches. A resolution that
    // was not read still has its default den of 0 and shows as "?".
    const bool bCentimetres = density.unit == kUnitCentimetre;
    const std::string x = FactorText(density.xResolution, bCentimetres);
    const std::string y = FactorText(density.yResolution, bCentimetres);
    return x == y ? x : x + "/" + y;
}
