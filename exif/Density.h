// What IFD0 says about the display density: XResolution, YResolution and
// ResolutionUnit, and the Orientation. Browsers show a JPEG whose Exif
// PixelXDimension x PixelYDimension equal its frame scaled by 72 / resolution
// at that size instead of its frame size (a 2x screenshot at 144 dpi is
// shown at half its pixels); such sizes differ from the frame on purpose.
#pragma once

#include "exif/ExifImage.h"
#include "exif/SizeEntry.h"

#include <cstdint>
#include <string>

constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTagXResolution = 0x011A;
constexpr std::uint16_t kTagYResolution = 0x011B;
constexpr std::uint16_t kTagResolutionUnit = 0x0128;
constexpr std::uint16_t kTypeRational = 5;
constexpr std::uint16_t kUnitInch = 2;
constexpr std::uint16_t kUnitCentimetre = 3;

struct Rational {
    std::uint32_t num = 0;
    std::uint32_t den = 0;
};

struct DisplayDensity {
    bool bXResolution = false;
    bool bYResolution = false;
    bool bUnit = false;
    bool bOrientation = false;
    Rational xResolution;
    Rational yResolution;
    std::uint16_t unit = 0;
    std::uint16_t orientation = 0;
};

// Reads the four tags from IFD0, where the dimension lookup takes it (right
// after the TIFF header). As browsers read them: the first entry of each tag
// with one value of its type (RATIONAL, SHORT) counts, others are passed
// over. A rational's eight bytes lie at the offset its field holds; every
// read is bounds-checked, and what cannot be read is not there.
void ReadDisplayDensity(const CExifImage& image, DisplayDensity& density);

// True when the entry holds one SHORT or LONG value: the only size entries
// browsers take.
bool IsPlainSizeEntry(const SizeEntry& entry);

// The size a browser derives from the frame: frame x 72 / resolution on each
// axis (resolution per inch, or per centimetre at 2.54 cm an inch), halves
// rounded up, worked out exactly in integers. False when the unit is neither
// inches nor centimetres or a resolution is missing or not positive.
bool DensityCorrectedSize(const DisplayDensity& density, std::uint32_t frameWidth,
                          std::uint32_t frameHeight, std::uint64_t& width, std::uint64_t& height);

// How many frame pixels go to one shown pixel on each axis (resolution / 72
// dpi), to two decimals: "2x", "1.33x", "0.5x"; "2x/1x" when the axes differ.
std::string DensityFactorText(const DisplayDensity& density);
