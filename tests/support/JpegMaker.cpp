/*
 * Compresses generated pixels in memory and puts a given APP1 payload ahead of them. MakeJpeg does
 * the encoding; the other makers hand it a TIFF block or edit its result. WidthField and
 * HeightField turn offsets in that block into file offsets, on which CutWrites bases its limits.
 */
#include "support/JpegMaker.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include <jpeglib.h>

Bytes MakeJpeg(int width, int height, const Bytes& app1, const JpegOptions& options)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);

    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);

    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = options.components;
    cinfo.in_color_space = options.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    cinfo.write_JFIF_header = options.jfif ? TRUE : FALSE;
    if (options.progressive)
        jpeg_simple_progression(&cinfo);

    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg takes extra markers only between jpeg_start_compress and the first scanline.
    if (!app1.empty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));

    // The fixed seed makes noisy files identical from run to run.
    std::mt19937 rng(12345);
    Bytes row(static_cast<std::size_t>(width) * static_cast<std::size_t>(options.components));
    while (cinfo.next_scanline < cinfo.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = options.noise ? static_cast<std::uint8_t>(rng())
                                   : static_cast<std::uint8_t>((i + cinfo.next_scanline) * 7);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // out and outSize are final only after jpeg_finish_compress. The buffer belongs to the caller,
    // so it is copied here and freed below; jpeg_destroy_compress leaves it alone.
    Bytes result(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return result;
}

Bytes MakeExifJpeg(int width, int height, std::uint32_t exifW, std::uint32_t exifH, bool bigEndian,
                   std::uint16_t type)
{
    return MakeJpeg(width, height, ExifPayload(DimensionsTiff(bigEndian, exifW, exifH, type)));
}

Bytes FarApartJpeg(std::uint32_t exifW, std::uint32_t exifH)
{
    ByteWriter w(true);
    w.str("MM").u16(42).u32(8).u16(2);
    PutEntry(w, {0xA002, kLong, 1, exifW});
    PutEntry(w, {0x8769, kLong, 1, kFarExifIfd});
    // The Exif IFD lands at 38 + 5000 = 5038. The width's value lies at 18 and the height's at
    // 5048, more than 4096 bytes apart.
    w.u32(0).fill(5000);
    w.u16(1);
    PutEntry(w, {0xA003, kLong, 1, exifH});
    w.u32(0);
    return MakeJpeg(40, 30, ExifPayload(w.bytes()));
}

std::size_t WidthField(const Bytes& file) { return TiffOffset(file) + 48; }
std::size_t HeightField(const Bytes& file) { return TiffOffset(file) + 60; }

std::vector<CutWrite> CutWrites()
{
    const Bytes near = MakeExifJpeg(40, 30, 1, 1);
    const Bytes far = FarApartJpeg(1, 1);
    return {
        {"inside the width", near, WidthField(near) + 2},
        {"inside the height, one write", near, HeightField(near) + 2},
        {"inside the width, two writes", far, TiffOffset(far) + 18 + 2},
        {"inside the height, two writes", far, TiffOffset(far) + kFarExifIfd + 10 + 2},
    };
}

Bytes StrayBytes(int width, int height, std::uint32_t exifW, std::uint32_t exifH)
{
    Bytes jpeg = MakeExifJpeg(width, height, exifW, exifH);
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        // 0xFFC0 opens a baseline frame header, which the default, non-progressive options give.
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(i), {1, 2, 3});
            break;
        }
    }
    return jpeg;
}
