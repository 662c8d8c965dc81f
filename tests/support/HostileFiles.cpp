#include "support/HostileFiles.h"

#include "support/JpegMaker.h"

namespace {

constexpr std::uint16_t kExifPointer = 0x8769;
constexpr std::uint16_t kPixelX = 0xA002;
constexpr std::uint16_t kPixelY = 0xA003;

Bytes JpegWith(const Bytes& tiff) { return MakeJpeg(kHostileWidth, kHostileHeight, ExifPayload(tiff)); }

Bytes PlainTiff(bool bigEndian) { return DimensionsTiff(bigEndian, 640, 480, kLong); }

}  // namespace

void Patch(Bytes& bytes, std::size_t offset, std::uint32_t value, unsigned n, bool bigEndian)
{
    for (unsigned i = 0; i < n; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * (bigEndian ? n - 1 - i : i)));
}

Bytes SmallExifJpeg(bool bigEndian) { return JpegWith(PlainTiff(bigEndian)); }

Bytes JfifFirstExifJpeg(bool bigEndian)
{
    JpegOptions jfif;
    jfif.jfif = true;
    return MakeJpeg(kHostileWidth, kHostileHeight, ExifPayload(PlainTiff(bigEndian)), jfif);
}

Bytes Ifd0CountJpeg(std::uint16_t count)
{
    Bytes tiff = BuildTiff(true, {{kPixelX, kLong, 1, 640}, {kPixelY, kLong, 1, 480}}, {});
    Patch(tiff, 8, count, 2, true);
    return JpegWith(tiff);
}

Bytes ExifCountJpeg(std::uint16_t count)
{
    Bytes tiff = PlainTiff(true);
    Patch(tiff, 38, count, 2, true);
    return JpegWith(tiff);
}

Bytes ExifPointerJpeg(std::uint32_t pointer)
{
    Bytes tiff = PlainTiff(true);
    Patch(tiff, 30, pointer, 4, true);
    return JpegWith(tiff);
}

Bytes ExifIfdCutAtEndJpeg()
{
    Bytes file = SmallExifJpeg(true);
    // The pointer's field is fixed in place, so it can name the file's end.
    Patch(file, kTiffAt + 30, static_cast<std::uint32_t>(file.size() - kTiffAt), 4, true);
    ByteWriter ifd(true);
    ifd.u16(2);
    PutEntry(ifd, {kPixelX, kLong, 1, 640});
    PutEntry(ifd, {kPixelY, kLong, 1, 480});
    file.insert(file.end(), ifd.bytes().begin(), ifd.bytes().end() - 1);
    return file;
}

Bytes ExifIfdIsIfd0Jpeg()
{
    return JpegWith(BuildTiff(
        true, {{kExifPointer, kLong, 1, 8}, {kPixelX, kLong, 0, 640}, {kPixelY, kLong, 0, 480}}, {}));
}

Bytes OverlappingFieldsJpeg(bool bigEndian)
{
    // IFD0 (entries at 10, 22, 34) read again from TIFF offset 10: the first
    // entry's tag, 3, becomes the count, and the third entry of that walk
    // starts at 36, on the PixelXDimension entry's type field, which says
    // 0xA003. Its type is then the half of that entry's count at 38, 4 (LONG)
    // in either byte order.
    return JpegWith(BuildTiff(bigEndian,
                              {{0x0003, kShort, 1, 0},
                               {kExifPointer, kLong, 1, 10},
                               {kPixelX, kPixelY, 0x00040004, 640}},
                              {}));
}
