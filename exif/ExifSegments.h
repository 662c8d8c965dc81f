// Where an image's TIFF header lies.
#pragma once

#include "exif/ExifImage.h"

// True when the image begins with "Exif", II or MM.
bool HasSignature(const CExifImage& image);

// Walks the JPEG's marker segments from SOI (the file must begin FF D8) up
// to the first APP1 segment whose payload begins "Exif" and two zero bytes,
// and gives the image offset of the TIFF header that follows them. False
// when there is none before SOS, EOI, a byte that is no marker, a length
// below 2 or the end of the file.
bool FindExifSegment(const CExifImage& image, int& nTiffBase);

// The TIFF header's image offset: 6 when the image begins "Exif", 0 when it
// begins with II or MM, otherwise where the segment walk finds it. False when
// it is nowhere. The answer is worked out once per image; the bytes that say
// so (the signature and the byte-order mark) are kept readable.
bool FindTiffHeader(const CExifImage& image, int& nBase);

// The byte order of the header at nBase: big-endian exactly when its mark is
// MM. False when the mark lies outside the image.
bool GetByteOrder(const CExifImage& image, int nBase, bool& bBigEndian);
