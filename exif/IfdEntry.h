#pragma once

#include <cstdint>

// One decoded 12-byte TIFF IFD entry.
struct IfdEntry {
    std::uint16_t wTag;
    std::uint16_t wType;
    std::uint32_t dwCount;
    std::uint32_t dwValue;  // SHORT: the first value widened; otherwise the field's four bytes
};

// Tags the lookup knows.
constexpr std::uint16_t kTagPixelXDimension = 0xA002;
constexpr std::uint16_t kTagPixelYDimension = 0xA003;
constexpr std::uint16_t kTagExifIfdPointer = 0x8769;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeSShort = 8;
constexpr std::uint16_t kTypeSLong = 9;
