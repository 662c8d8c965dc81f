// What the fuzz targets check results against: the TIFF layout, entry fields
// and value encodings worked out again, plainly, from the raw bytes, so that a
// fault in the engine's own readers cannot hide itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    bool valid = false;  // the byte-order mark lies inside the image
    std::size_t base = 0;
    bool big = false;
};

// image: the bytes from file offset 6 on. Base 0 when they begin with II or
// MM, else 6; big-endian exactly when the mark at the base is MM.
inline Layout LayoutOf(const std::uint8_t* image, std::size_t size)
{
    Layout l;
    if (size < 2)
        return l;
    const bool mark0 = (image[0] == 'I' && image[1] == 'I') || (image[0] == 'M' && image[1] == 'M');
    l.base = mark0 ? 0 : 6;
    if (l.base + 2 > size)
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
