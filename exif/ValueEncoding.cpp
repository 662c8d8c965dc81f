/*
 * Splits a dimension into bytes by shifting, dropping the upper 16 bits for 2-byte types.
 */
#include "exif/ValueEncoding.h"

#include "exif/IfdEntry.h"

unsigned EncodeValue(std::int32_t nValue, bool bBigEndian, std::uint16_t wType, unsigned char out[4])
{
    const unsigned n = wType == kTypeShort || wType == kTypeSShort ? 2 : 4;
    const auto v = static_cast<std::uint32_t>(nValue);
    // 640 as a SHORT gives 02 80 big-endian, 80 02 little-endian.
    for (unsigned i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>(v >> (8 * (bBigEndian ? n - 1 - i : i)));
    return n;
}
