// Segments of the sizes that cameras and editors write, for the read path's
// tests and the benchmark's batch: an XMP packet of several KB, an ICC
// profile over one or more APP2 segments, a camera's Exif block with its
// maker note and thumbnail, and an Exif block whose entries lie where a
// test puts them.
#pragma once

#include "support/TiffBuilder.h"

#include <cstddef>
#include <cstdint>

// An APP1 segment with an XMP packet of packetBytes bytes (padded with
// spaces, as editors leave room for the packet to grow).
Bytes XmpSegment(std::size_t packetBytes);

// An ICC profile of profileBytes bytes in as many APP2 "ICC_PROFILE"
// segments as it needs, numbered 1 to n of n.
Bytes IccSegments(std::size_t profileBytes);

// A TIFF block and the TIFF offsets of its PixelXDimension and
// PixelYDimension value fields.
struct ExifBlock {
    Bytes tiff;
    std::size_t widthField = 0;
    std::size_t heightField = 0;
};

// A camera's Exif block: IFD0 with make, model, resolution, date and the
// Exif IFD's pointer; the Exif IFD with exposure entries, the two sizes as
// LONGs and a maker note of makerNoteBytes; IFD1 with a 160x120 thumbnail
// JPEG, whose own SOI and SOF lie inside the block.
ExifBlock CameraExif(bool bigEndian, std::uint32_t width, std::uint32_t height,
                     std::size_t makerNoteBytes);

// IFD0 holding only the Exif IFD's pointer, and the Exif IFD at TIFF offset
// exifIfdAt (26 or more) with the two sizes as its first two entries, so
// that a test can put them across a block boundary; padding fills the gap.
ExifBlock PlacedExif(bool bigEndian, std::uint32_t width, std::uint32_t height, std::size_t exifIfdAt);

// A comment segment of exactly totalBytes bytes (4 to 65,537), marker and
// length included, to move what follows to a chosen file offset.
Bytes CommentOfSize(std::size_t totalBytes);
