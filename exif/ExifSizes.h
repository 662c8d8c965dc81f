// An image's Exif sizes read in one go: where its TIFF header lies, its
// byte order, and the PixelXDimension and PixelYDimension entries where the
// lookup matches them (ExifLookup.h), read as their types say. The per-file
// job reads them once when it measures, and writes into the entries found
// then without looking anything up again.
#pragma once

#include "exif/ExifImage.h"
#include "exif/SizeEntry.h"

// One dimension tag's entry.
struct SizeTag {
    bool found = false;
    int entryEnd = 0;  // image offset just past the entry; 0 when not found
    SizeEntry entry;   // what the entry holds; a Type fault when not found
};

struct ExifSizes {
    bool exifFound = false;  // a TIFF header, at offset 6 or in an APP1 segment
    int base = 0;            // its image offset, when found
    bool bigEndian = false;  // its byte-order mark is MM
    // Neither is found when the byte-order mark lies outside the image. The
    // entries' bytes, the signature and the mark are kept readable in the
    // image.
    SizeTag width;   // PixelXDimension
    SizeTag height;  // PixelYDimension
};

ExifSizes ReadExifSizes(const CExifImage& image);
