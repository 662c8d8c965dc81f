// Small real JPEG files made with libjpeg's compressor.
#pragma once

#include "support/TiffBuilder.h"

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
