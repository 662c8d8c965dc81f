// What a PixelXDimension or PixelYDimension entry holds, read as its type
// says. It is a size only when its type is a whole number (SHORT or SSHORT
// in 2 bytes, LONG or SLONG in 4) and its first value lies in the entry's
// own field (a count of 1, or 2 for the 2-byte types), not negative.
// Anything else holds no size: its field may be an offset to data elsewhere
// and is never read as one nor written.
#pragma once

#include "exif/ExifImage.h"

#include <cstdint>
#include <string>

struct SizeEntry {
    enum class Fault : std::uint8_t {
        None,      // a size: value
        Type,      // a type that holds no whole number
        Count,     // a count of 0, or values that do not fit the field
        Negative,  // a signed type holding a value below 0 (value)
        Narrow,    // a size, but its type cannot hold the frame's (FitsSizeEntry)
    };
    Fault fault = Fault::Type;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::int32_t value = 0;
    unsigned width = 0;  // bytes of the value in the field: 2 or 4

    bool IsSize() const { return fault == Fault::None; }
};

// The entry that ends at image offset nEntryEnd (kept readable by the
// lookup), in the byte order bBig.
SizeEntry ReadSizeEntry(const CExifImage& image, int nEntryEnd, bool bBig);

// Whether the entry's type can hold nValue as a size (an SSHORT stops at
// 32767).
bool FitsSizeEntry(const SizeEntry& entry, std::int32_t nValue);

// The type's name as the TIFF format spells it ("RATIONAL"), or "type N".
std::string TiffTypeName(std::uint16_t type);

// Why the entry holds no size, after "the Exif width ": "is stored as
// RATIONAL", "is stored as LONG with a count of 2", "is negative (-5)",
// "is stored as SSHORT, which cannot hold 40000". Empty for a size.
std::string SizeFaultText(const SizeEntry& entry, std::int32_t nFrameValue);
