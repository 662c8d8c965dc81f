// Writes the seed corpora: for each target a folder of files made by the test
// helpers, sound Exif JPEGs in both byte orders and entry widths, JPEG
// variants, Exif blocks after other segments, the hostile files of the
// tests, and sizes that declare a display density.
#include "support/DensityFiles.h"
#include "support/HostileFiles.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each name becomes a file name in the folder of every target, so names must differ from one
// another and hold no slash: main makes only the target folders, nothing below them.
std::vector<std::pair<std::string, Bytes>> SeedFiles()
{
    // Each option object starts from the defaults and changes one field, so a seed built with it
    // differs from a plain JPEG in that one respect.
    JpegOptions progressive;
    progressive.progressive = true;
    JpegOptions jfif;
    jfif.jfif = true;
    JpegOptions colour;
    colour.components = 3;
    // A complete APP1 segment, marker included, so it can be spliced in behind other segments or
    // appended after the scan.
    const Bytes exif = Segment(0xE1, ExifPayload(DimensionsTiff(true, 640, 480, kLong)));
    const std::string ns = "http://ns.adobe.com/xap/1.0/";
    // The iterator pair copies the characters without a terminator, so the zero byte that ends an
    // XMP signature is added by hand. XMP shares marker 0xE1 with Exif: in "xmp-first" a reader
    // that stops at the first APP1 segment would miss the Exif block behind it.
    Bytes xmpPayload(ns.begin(), ns.end());
    xmpPayload.push_back(0);
    const Bytes xmp = Segment(0xE1, xmpPayload);
    // Most frames are 16 by 8 while many Exif blocks say 640 by 480, so the two disagree;
    // "exif-agrees" is the counterpart whose Exif size equals the frame's.
    return {
        {"exif-mm-long", MakeExifJpeg(16, 8, 640, 480, true, kLong)},
        {"exif-ii-long", MakeExifJpeg(16, 8, 640, 480, false, kLong)},
        {"exif-mm-short", MakeExifJpeg(16, 8, 640, 480, true, kShort)},
        {"exif-ii-short", MakeExifJpeg(16, 8, 640, 480, false, kShort)},
        {"exif-agrees", MakeExifJpeg(16, 8, 16, 8)},
        {"bare-tiff", MakeJpeg(16, 8, DimensionsTiff(true, 640, 480, kLong))},
        {"no-exif", MakeJpeg(16, 8)},
        {"progressive", MakeJpeg(16, 8, ExifPayload(DimensionsTiff(false, 1, 1, kLong)), progressive)},
        {"jfif-first", MakeJpeg(16, 8, ExifPayload(DimensionsTiff(true, 1, 1, kLong)), jfif)},
        {"colour", MakeJpeg(8, 8, ExifPayload(DimensionsTiff(true, 1, 1, kShort)), colour)},
        {"ifd0-count-7fff", Ifd0CountJpeg(0x7FFF)},
        {"exif-count-8000", ExifCountJpeg(0x8000)},
        {"exif-pointer-past-end", ExifPointerJpeg(0x00FFFFF0)},
        {"exif-ifd-cut", ExifIfdCutAtEndJpeg()},
        {"exif-ifd-is-ifd0", ExifIfdIsIfd0Jpeg()},
        {"overlap-mm", OverlappingFieldsJpeg(true)},
        {"overlap-ii", OverlappingFieldsJpeg(false)},
        {"jfif-first-ii", JfifFirstExifJpeg(false)},
        {"xmp-first", InsertAfterSoi(MakeJpeg(16, 8), Join({xmp, exif}))},
        {"comment-fill-tem-first",
         InsertAfterSoi(MakeJpeg(16, 8), Join({Segment(0xFE, {'h', 'i'}), {0xFF, 0xFF, 0x01}, exif}))},
        {"exif-after-scan", Join({MakeJpeg(16, 8), exif})},
        {"declared-2x-mm-long", MakeDensityJpeg({"", 16, 8, 8, 4, true, kLong, 144, 1, 144, 1, 2, 6})},
        {"declared-cm-ii-short", MakeDensityJpeg({"", 16, 8, 8, 4, false, kShort, 7200, 127, 7200, 127, 3, 0})},
        {"density-halves-down", MakeDensityJpeg({"", 17, 9, 8, 4, true, kLong, 144, 1, 144, 1, 2, 0})},
    };
}

}  // namespace

// Returns 2 on a wrong argument count. Nothing here catches exceptions, so a folder that cannot be
// created ends the program through the exception rather than a return code.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    // These names must match the three paths written below. Missing parents are created too, and a
    // folder that already exists is no error, so the program can run again over the same root.
    for (const char* target : {"exif_lookup", "probe", "correct"})
        std::filesystem::create_directories(root + "/" + target);
    for (const auto& [name, file] : SeedFiles()) {
        WriteFileBytes(root + "/probe/" + name, file);
        WriteFileBytes(root + "/correct/" + name, file);
        WriteFileBytes(root + "/exif_lookup/" + name, file);
    }
    return 0;
}
