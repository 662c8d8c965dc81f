// JPEG files whose IFD0 carries a display density (XResolution,
// YResolution, ResolutionUnit, Orientation), and a table of cases at the
// edges of the rule by which browsers show such a file at its Exif sizes:
// shared by the engine's tests and the check against a real browser.
#pragma once

#include "support/TiffBuilder.h"

#include <cstdint>
#include <vector>

constexpr std::uint16_t kRational = 5;

struct DensityCase {
    const char* name;
    int frameWidth;
    int frameHeight;
    std::uint32_t exifWidth;
    std::uint32_t exifHeight;
    bool bigEndian;
    std::uint16_t sizeType;   // kShort or kLong (SSHORT or SLONG: sizes, but never declared)
    std::uint32_t xNum, xDen, yNum, yDen;
    std::uint16_t unit;         // 0: no ResolutionUnit entry
    std::uint16_t orientation;  // 0: no Orientation entry
    std::uint16_t resolutionType = kRational;
    std::uint32_t resolutionCount = 1;
    std::uint16_t unitType = kShort;
    // What the engine judges: declared, and then the size it is shown at.
    bool declared = false;
    int shownWidth = 0;
    int shownHeight = 0;
    // The size Chromium shows it at, as found with the browser.
    int chromiumWidth = 0;
    int chromiumHeight = 0;
};

// TIFF: IFD0 with the density entries and the ExifIFDPointer, the two
// rationals after it, then the Exif IFD with PixelXDimension and
// PixelYDimension.
Bytes DensityTiff(const DensityCase& c);
// The whole JPEG of the case, with its Exif sizes replaced when asked.
Bytes MakeDensityJpeg(const DensityCase& c);
Bytes MakeDensityJpeg(const DensityCase& c, std::uint32_t exifWidth, std::uint32_t exifHeight);

const std::vector<DensityCase>& DensityCases();
