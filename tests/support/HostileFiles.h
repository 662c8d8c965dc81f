// Exif JPEGs built to mislead the dimension lookup, shared by the hostile-input
// tests and the fuzz seeds. Each is a 16 x 8 grey JPEG whose APP1 segment comes
// first, so its TIFF header lies at file offset kTiffAt; the Exif values, where
// the lookup can reach them, say 640 x 480.
#pragma once

#include "support/TiffBuilder.h"

#include <cstddef>

constexpr int kHostileWidth = 16;
constexpr int kHostileHeight = 8;
constexpr std::size_t kTiffAt = 12;

// The plain case: IFD0 at 8, ExifIFDPointer at 22, the Exif IFD at 38 with
// PixelXDimension (value field at TIFF 48) and PixelYDimension (at 60).
Bytes SmallExifJpeg(bool bigEndian = true);

// The plain case after a JFIF APP0 segment, as resizers and editors write
// it: the TIFF header no longer lies at kTiffAt (TiffOffset finds it).
Bytes JfifFirstExifJpeg(bool bigEndian = true);

// Both tags in IFD0 itself (value fields at TIFF 18 and 30), its count
// replaced by count.
Bytes Ifd0CountJpeg(std::uint16_t count);

// The plain case with the Exif IFD's count replaced.
Bytes ExifCountJpeg(std::uint16_t count);

// The plain case with the ExifIFDPointer's value replaced.
Bytes ExifPointerJpeg(std::uint32_t pointer);

// The Exif IFD placed after the end of the JPEG data, the file cut one byte
// short of its PixelYDimension entry's end.
Bytes ExifIfdCutAtEndJpeg();

// An ExifIFDPointer naming IFD0 itself, both tags in IFD0 with count 0, so
// that the search goes on into the "Exif IFD" and finds the same entries
// again (value fields at TIFF 30 and 42).
Bytes ExifIfdIsIfd0Jpeg();

// An ExifIFDPointer into the middle of IFD0, so that the PixelYDimension entry
// the Exif walk finds straddles the PixelXDimension entry of IFD0: the width's
// value field lies at TIFF 42, the height's at TIFF 44, both four bytes wide.
Bytes OverlappingFieldsJpeg(bool bigEndian = true);

// Rewrites n bytes (2 or 4) of bytes at offset in the given order.
void Patch(Bytes& bytes, std::size_t offset, std::uint32_t value, unsigned n, bool bigEndian);
