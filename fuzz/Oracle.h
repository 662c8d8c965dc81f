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
    const std::uint8_t* image = file + 6;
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

// The bytes a value field receives: 2 for a SHORT entry, else 4.
inline unsigned Encode(std::uint32_t value, bool big, std::uint16_t type, std::uint8_t out[4])
{
    const unsigned n = type == 3 ? 2 : 4;
    for (unsigned i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * (big ? n - 1 - i : i)));
    return n;
}

// The value an entry's field holds, as a reader of the format decodes it.
inline std::uint32_t DecodeField(const std::uint8_t* field, bool big, std::uint16_t type)
{
    return Get(field, 0, type == 3 ? 2 : 4, big);
}

}  // namespace oracle
