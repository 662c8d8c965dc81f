/*
 * Assembles Exif and JPEG test bytes from the inside out. ByteWriter appends numbers in the chosen
 * byte order, BuildTiff uses it to lay out the directories and compute the offset that links them,
 * and the payload and segment functions wrap the result. JPEG lengths are written high byte first
 * whatever order the TIFF block has.
 */
#include "support/TiffBuilder.h"

#include <algorithm>

ByteWriter& ByteWriter::u8(std::uint8_t v)
{
    m_bytes.push_back(v);
    return *this;
}

ByteWriter& ByteWriter::u16(std::uint16_t v)
{
    if (m_big)
        return u8(static_cast<std::uint8_t>(v >> 8)).u8(static_cast<std::uint8_t>(v));
    return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8));
}

ByteWriter& ByteWriter::u32(std::uint32_t v)
{
    if (m_big)
        return u16(static_cast<std::uint16_t>(v >> 16)).u16(static_cast<std::uint16_t>(v));
    return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16));
}

ByteWriter& ByteWriter::raw(const Bytes& b)
{
    m_bytes.insert(m_bytes.end(), b.begin(), b.end());
    return *this;
}

ByteWriter& ByteWriter::str(const std::string& s)
{
    m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    return *this;
}

ByteWriter& ByteWriter::fill(std::size_t n, std::uint8_t v)
{
    m_bytes.insert(m_bytes.end(), n, v);
    return *this;
}

void PutEntry(ByteWriter& w, const TiffEntry& e)
{
    w.u16(e.tag).u16(e.type).u32(e.count);
    // A short value sits at the start of the four-byte field in both byte orders: 1 becomes 00 01
    // 00 00 or 01 00 00 00. Written as a big-endian u32 it would be read back as 0.
    if (e.type == kShort || e.type == 8)  // SHORT, SSHORT
        w.u16(static_cast<std::uint16_t>(e.value)).u16(0);
    else
        w.u32(e.value);
}

Bytes BuildTiff(bool bigEndian, std::vector<TiffEntry> ifd0, const std::vector<TiffEntry>& exif)
{
    if (!exif.empty()) {
        // Two count bytes, 12 per entry with the pointer included, and four for the next-IFD
        // offset. One caller entry gives 2 + 24 + 4 = 30, so the Exif IFD starts at 8 + 30 = 38.
        const std::uint32_t ifd0Size = 2 + 12 * static_cast<std::uint32_t>(ifd0.size() + 1) + 4;
        // The pointer goes last and TIFF wants tags in ascending order, so for a well-formed block
        // the caller's IFD0 tags must be sorted and below 0x8769.
        ifd0.push_back({0x8769, kLong, 1, 8 + ifd0Size});
    }
    ByteWriter w(bigEndian);
    w.str(bigEndian ? "MM" : "II").u16(42).u32(8);
    w.u16(static_cast<std::uint16_t>(ifd0.size()));
    for (const TiffEntry& e : ifd0)
        PutEntry(w, e);
    w.u32(0);
    if (!exif.empty()) {
        w.u16(static_cast<std::uint16_t>(exif.size()));
        for (const TiffEntry& e : exif)
            PutEntry(w, e);
        w.u32(0);
    }
    return w.bytes();
}

// Prefix and rest, joined into one block sized up front.
static Bytes Join(const Bytes& head, const Bytes& rest)
{
    Bytes out;
    out.reserve(head.size() + rest.size());
    out.insert(out.end(), head.begin(), head.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

Bytes ExifPayload(const Bytes& tiff) { return Join({'E', 'x', 'i', 'f', 0, 0}, tiff); }

Bytes DimensionsTiff(bool bigEndian, std::uint32_t width, std::uint32_t height, std::uint16_t type)
{
    // The Exif IFD lands at offset 38, which puts the width's value field at 38 + 2 + 8 = 48 and
    // the height's 12 bytes later at 60.
    return BuildTiff(bigEndian, {{0x0112, kShort, 1, 1}},
                     {{0xA002, type, 1, width}, {0xA003, type, 1, height}});
}

Bytes App1File(const Bytes& payload)
{
    // The length counts its own two bytes: a 74-byte payload gives 76, written 00 4C. The field
    // holds at most 65,535, so the payload may have up to 65,533 bytes.
    const std::size_t len = payload.size() + 2;
    return Join({0xFF, 0xD8, 0xFF, 0xE1, static_cast<std::uint8_t>(len >> 8),
                 static_cast<std::uint8_t>(len)},
                payload);
}

Bytes Segment(std::uint8_t marker, const Bytes& payload, long lengthField)
{
    // An explicit length changes only the field; the payload is still written whole, so a test can
    // make the two disagree.
    const std::size_t len = lengthField < 0 ? payload.size() + 2 : static_cast<std::size_t>(lengthField);
    return Join({0xFF, marker, static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len)},
                payload);
}

Bytes InsertAfterSoi(const Bytes& jpeg, const Bytes& head)
{
    // The JPEG must have at least the two SOI bytes.
    return Join(Join(Bytes(jpeg.begin(), jpeg.begin() + 2), head), Bytes(jpeg.begin() + 2, jpeg.end()));
}

std::size_t TiffOffset(const Bytes& file)
{
    static const Bytes id = {'E', 'x', 'i', 'f', 0, 0};
    // Adding on the left avoids an unsigned wrap for files shorter than the identifier. A match
    // returns 6 or more, so 0 is free to mean none.
    for (std::size_t i = 0; i + id.size() <= file.size(); ++i)
        if (std::equal(id.begin(), id.end(), file.begin() + static_cast<std::ptrdiff_t>(i)))
            return i + id.size();
    return 0;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
