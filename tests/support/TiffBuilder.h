// Builders for Exif test data: raw bytes in either byte order, TIFF blocks
// with IFD0 and an Exif IFD, and whole Exif-first file heads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
public:
    explicit ByteWriter(bool bigEndian) : m_big(bigEndian) {}
    ByteWriter& u8(std::uint8_t v);
    ByteWriter& u16(std::uint16_t v);
    ByteWriter& u32(std::uint32_t v);
    ByteWriter& raw(const Bytes& b);
    ByteWriter& str(const std::string& s);  // without NUL
    ByteWriter& fill(std::size_t n, std::uint8_t v = 0);
    std::size_t size() const { return m_bytes.size(); }
    const Bytes& bytes() const { return m_bytes; }

private:
    bool m_big;
    Bytes m_bytes;
};

struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;  // SHORT and SSHORT values go in the field's first two bytes
};

constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;

// Appends one 12-byte entry.
void PutEntry(ByteWriter& w, const TiffEntry& e);

// A TIFF block: header (IFD0 offset 8), IFD0, next-IFD 0, then the Exif IFD,
// with an ExifIFDPointer appended to IFD0 when exif is not empty.
Bytes BuildTiff(bool bigEndian, std::vector<TiffEntry> ifd0, const std::vector<TiffEntry>& exif);

// The APP1 payload: "Exif\0\0" followed by the TIFF block.
Bytes ExifPayload(const Bytes& tiff);

// A typical camera block: PixelXDimension and PixelYDimension in the Exif IFD.
Bytes DimensionsTiff(bool bigEndian, std::uint32_t width, std::uint32_t height,
                     std::uint16_t type = kLong);

// File head FF D8 FF E1 <len> followed by payload, as the lookup sees a file.
Bytes App1File(const Bytes& payload);

// The parts one after the other.
Bytes Join(std::initializer_list<Bytes> parts);

// One JPEG marker segment: FF, the marker, the length (payload + 2) and the
// payload; lengthField overrides the length when it is not -1.
Bytes Segment(std::uint8_t marker, const Bytes& payload, long lengthField = -1);

// The JPEG with raw bytes put right after its SOI.
Bytes InsertAfterSoi(const Bytes& jpeg, const Bytes& head);

// Offset of the first "Exif\0\0" in the file plus 6 (where its TIFF header
// begins), or 0 when there is none.
std::size_t TiffOffset(const Bytes& file);
