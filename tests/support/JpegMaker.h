// Small real JPEG files made with libjpeg's compressor.
#pragma once

#include "support/TiffBuilder.h"

#include <cstddef>
#include <vector>

struct JpegOptions {
    bool progressive = false;
    bool jfif = false;        // write a JFIF APP0 segment first
    int components = 1;       // 1 grey, 3 colour
    int quality = 75;
    bool noise = false;       // random pixels, for realistic sizes
};

// A JPEG of width x height; an APP1 segment with app1 comes right after SOI
// (after the JFIF segment when one is asked for).
Bytes MakeJpeg(int width, int height, const Bytes& app1 = {}, const JpegOptions& options = {});

// A JPEG whose Exif dimensions say exifW x exifH while its frame is w x h.
Bytes MakeExifJpeg(int width, int height, std::uint32_t exifW, std::uint32_t exifH,
                   bool bigEndian = true, std::uint16_t type = kLong);

// MakeExifJpeg's file with three stray bytes before the frame header: the
// library warns once ("JPEG Error") and reads the frame all the same.
Bytes StrayBytes(int width, int height, std::uint32_t exifW, std::uint32_t exifH);

// A 40x30 JPEG whose PixelXDimension (in IFD0) and PixelYDimension (in an
// Exif IFD 5000 bytes on) both say exifW x exifH and lie in different 4 KiB
// blocks, so that the two values go in with two writes.
Bytes FarApartJpeg(std::uint32_t exifW = 1, std::uint32_t exifH = 1);
// The TIFF offset of that Exif IFD.
constexpr std::uint32_t kFarExifIfd = 8 + 2 + 2 * 12 + 4 + 5000;

// The value fields of MakeExifJpeg's block (a DimensionsTiff) in the file.
std::size_t WidthField(const Bytes& file);
std::size_t HeightField(const Bytes& file);

// A file of 1x1 Exif sizes with a file size limit that cuts one value's
// write after two of its four bytes: in the width or the height, the two
// values going in with one write or two (the height failing after the width
// went in, which must be put back).
struct CutWrite {
    const char* name;
    Bytes bytes;
    std::size_t limit;
};
std::vector<CutWrite> CutWrites();
