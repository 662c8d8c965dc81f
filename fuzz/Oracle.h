// What the fuzz targets check results against: the TIFF layout, entry fields
// and value encodings worked out again, plainly, from the raw bytes, so that a
// fault in the engine's own readers cannot hide itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace oracle {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] inline void Fail(const char* what, long a = 0, long b = 0)
{
    std::fprintf(stderr, "CHECK FAILED: %s (%ld, %ld)\n", what, a, b);
    std::abort();
}

#define FUZZ_CHECK(cond, ...)                      \
    do {                                           \
        if (!(cond))                               \
            ::oracle::Fail(#cond, ##__VA_ARGS__);  \
    } while (0)

// n bytes (1 to 4) at off as one number; off + n must lie inside b.
inline std::uint32_t Get(const std::uint8_t* b, std::size_t off, unsigned n, bool big)
{
    std::uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) {
        const std::uint32_t byte = b[off + i];
        v |= big ? byte << (8 * (n - 1 - i)) : byte << (8 * i);
    }
    return v;
}

struct Layout {
    bool found = false;  // a TIFF header was found (signature or segment walk)
    bool valid = false;  // and its byte-order mark lies inside the image
    std::size_t base = 0;
    bool big = false;
};

inline bool HasSignature(const std::uint8_t* image, std::size_t size);

// The JPEG segments from SOI: fill bytes 0xFF before a marker code, RSTn and
// TEM without a length, a stop at SOS, EOI, SOI, a byte that is no marker, a
// length below 2 or the end of the file. Gives the image offset (file offset
// - 6) of the TIFF header after the first APP1 "Exif\0\0".
inline bool WalkToExif(const std::uint8_t* file, std::size_t size, std::size_t& base)
{
    if (size < 2 || file[0] != 0xFF || file[1] != 0xD8)
        return false;
    std::size_t i = 2;
    for (;;) {
        if (i >= size || file[i] != 0xFF)
            return false;
        while (i < size && file[i] == 0xFF)
            ++i;
        if (i >= size)
            return false;
        const std::uint8_t code = file[i++];
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue;
        if (code == 0x00 || code == 0xD8 || code == 0xD9 || code == 0xDA)
            return false;
        if (i + 2 > size)
            return false;
        const std::size_t length = static_cast<std::size_t>(file[i]) << 8 | file[i + 1];
        if (length < 2)
            return false;
        static const std::uint8_t id[6] = {'E', 'x', 'i', 'f', 0, 0};
        if (code == 0xE1 && length >= 8 && i + 8 <= size && std::memcmp(file + i + 2, id, 6) == 0) {
            base = i + 2;
            return true;
        }
        i += length;
    }
}

// file: the whole file; the image is its bytes from offset 6 on. Base 6 when
// the image begins "Exif", 0 when it begins with II or MM, else where the
// segment walk finds it; big-endian exactly when the mark at the base is MM.
inline Layout LayoutOf(const std::uint8_t* file, std::size_t size)
{
    Layout l;
    // No pointer into an input too short to hold an image (it may be null).
    const std::uint8_t* image = size > 6 ? file + 6 : nullptr;
    const std::size_t imageSize = size > 6 ? size - 6 : 0;
    if (HasSignature(image, imageSize)) {
        const bool mark0 = (image[0] == 'I' && image[1] == 'I') || (image[0] == 'M' && image[1] == 'M');
        l.base = mark0 ? 0 : 6;
        l.found = true;
    } else {
        l.found = WalkToExif(file, size, l.base);
    }
    if (!l.found || l.base + 2 > imageSize)
        return l;
    l.big = image[l.base] == 'M' && image[l.base + 1] == 'M';
    l.valid = true;
    return l;
}

inline bool HasSignature(const std::uint8_t* image, std::size_t size)
{
    if (size >= 4 && image[0] == 'E' && image[1] == 'x' && image[2] == 'i' && image[3] == 'f')
        return true;
    return size >= 2 && ((image[0] == 'I' && image[1] == 'I') || (image[0] == 'M' && image[1] == 'M'));
}

// The bytes a value field receives: 2 for a SHORT or SSHORT entry, else 4.
inline unsigned Encode(std::uint32_t value, bool big, std::uint16_t type, std::uint8_t out[4])
{
    const unsigned n = type == 3 || type == 8 ? 2 : 4;
    for (unsigned i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * (big ? n - 1 - i : i)));
    return n;
}

// The value a written size field holds, in its entry's own width.
inline std::uint32_t DecodeField(const std::uint8_t* field, bool big, std::uint16_t type)
{
    return Get(field, 0, type == 3 || type == 8 ? 2 : 4, big);
}

// The value the lookup records for an entry it finds: 2 bytes for SHORT, the
// whole field for any other type (what the field holds is judged later).
inline std::uint32_t LookupField(const std::uint8_t* field, bool big, std::uint16_t type)
{
    return Get(field, 0, type == 3 ? 2 : 4, big);
}

// Whether the entry ending at image offset end holds a size that the frame's
// value can be written into: SHORT or SSHORT (2 bytes, count 1 or 2), LONG
// or SLONG (4 bytes, count 1), a signed first value not negative, and frame
// within the type's range.
inline bool HoldsSize(const std::uint8_t* file, std::size_t size, const Layout& layout, int end, std::int32_t frame)
{
    const std::size_t imageSize = size > 6 ? size - 6 : 0;
    if (!layout.valid || end < 12 || static_cast<std::size_t>(end) > imageSize)
        return false;
    const std::uint8_t* entry = file + 6 + (static_cast<std::size_t>(end) - 12);
    const std::uint32_t type = Get(entry, 2, 2, layout.big);
    const std::uint32_t count = Get(entry, 4, 4, layout.big);
    const unsigned n = type == 3 || type == 8 ? 2 : type == 4 || type == 9 ? 4 : 0;
    if (n == 0 || count == 0 || count > 4 / n)
        return false;
    const std::uint32_t v = Get(entry, 8, n, layout.big);
    const long long value = type == 8 ? static_cast<std::int16_t>(v) : type == 9 ? static_cast<std::int32_t>(v)
                                                                               : static_cast<long long>(v);
    const long long top = type == 3 ? 0xFFFF : type == 8 ? 0x7FFF : 0x7FFFFFFF;
    // A signed size below zero is none; an unsigned LONG holds any value.
    return value >= 0 && frame >= 0 && frame <= top;
}

// Whether sizes that differ from the frame declare the size browsers show it
// at: IFD0 (at the header + 8, as the lookup takes it) holds, first of each
// with one value of its type, ResolutionUnit 2 or 3 (SHORT) and XResolution
// and YResolution (RATIONAL, at the offset the field holds) with positive
// terms; both size entries (ending at the two image offsets) hold one SHORT
// or LONG; and each size s is frame x 72 / resolution to the nearest, halves
// up, that is s - 1/2 <= q < s + 1/2, compared by cross-multiplying.
inline bool DeclaredSize(const std::uint8_t* file, std::size_t size, const Layout& layout, std::int32_t frameW,
                         std::int32_t frameH, std::int32_t exifW, std::int32_t exifH, int widthEnd, int heightEnd)
{
    if (size <= 6 || !layout.valid || exifW <= 0 || exifH <= 0 || frameW <= 0 || frameH <= 0)
        return false;
    const std::uint8_t* image = file + 6;
    const std::size_t imageSize = size > 6 ? size - 6 : 0;
    const bool big = layout.big;
    for (const int end : {widthEnd, heightEnd}) {
        if (end < 12 || static_cast<std::size_t>(end) > imageSize)
            return false;
        const std::size_t entry = static_cast<std::size_t>(end) - 12;
        const std::uint32_t type = Get(image, entry + 2, 2, big);
        if ((type != 3 && type != 4) || Get(image, entry + 4, 4, big) != 1)
            return false;
    }
    const std::size_t ifd = layout.base + 8;
    if (ifd + 2 > imageSize)
        return false;
    const int count = static_cast<std::int16_t>(Get(image, ifd, 2, big));
    bool haveUnit = false, haveX = false, haveY = false;
    std::uint32_t unit = 0, xNum = 0, xDen = 0, yNum = 0, yDen = 0;
    for (int i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + 12 * static_cast<std::size_t>(i);
        if (entry + 12 > imageSize)
            break;
        const std::uint32_t tag = Get(image, entry, 2, big);
        const std::uint32_t type = Get(image, entry + 2, 2, big);
        if (Get(image, entry + 4, 4, big) != 1)
            continue;
        if (tag == 0x0128 && type == 3 && !haveUnit) {
            unit = Get(image, entry + 8, 2, big);
            haveUnit = true;
        } else if ((tag == 0x011A || tag == 0x011B) && type == 5 && !(tag == 0x011A ? haveX : haveY)) {
            const std::size_t at = layout.base + Get(image, entry + 8, 4, big);
            if (at + 8 > imageSize)
                continue;
            (tag == 0x011A ? xNum : yNum) = Get(image, at, 4, big);
            (tag == 0x011A ? xDen : yDen) = Get(image, at + 4, 4, big);
            (tag == 0x011A ? haveX : haveY) = true;
        }
    }
    if (!haveUnit || !haveX || !haveY || (unit != 2 && unit != 3) || !xNum || !xDen || !yNum || !yDen)
        return false;
    // q = frame x 72 x den / num, or frame x 7200 x den / (254 x num).
    auto matches = [&](std::int32_t frame, std::int32_t shown, std::uint32_t num, std::uint32_t den) {
        using Wide = unsigned __int128;
        const Wide top = static_cast<Wide>(frame) * (unit == 2 ? 72 : 7200) * den;
        const Wide bottom = static_cast<Wide>(num) * (unit == 2 ? 1 : 254);
        const Wide s = static_cast<Wide>(shown);
        return (2 * s - 1) * bottom <= 2 * top && 2 * top < (2 * s + 1) * bottom;
    };
    return matches(frameW, exifW, xNum, xDen) && matches(frameH, exifH, yNum, yDen);
}

}  // namespace oracle
