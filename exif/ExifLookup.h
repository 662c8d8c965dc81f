// The field and entry readers over an image and the dimension tag lookup.
// Each reports whether it could read what it needed; none throws, except
// that fetching bytes from the file may raise the file layer's exceptions.
#pragma once

#include "exif/ExifImage.h"
#include "exif/IfdEntry.h"

// The n bytes (1 to 4) at the cursor as one number; the cursor moves past
// them. False, touching neither, when they are not all in the image.
bool ReadField(const CExifImage& image, int& nCursor, unsigned n, bool bBigEndian,
               std::uint32_t& value);

// The 12-byte entry at the cursor; the cursor moves past it. False, touching
// neither, when the entry is not all in the image.
bool DecodeIfdEntry(const CExifImage& image, int& nCursor, bool bBigEndian, IfdEntry& entry);

// A matched entry: its value and the image offset just past it.
struct TagMatch {
    bool bFound = false;
    std::uint32_t dwValue = 0;
    int nEntryEnd = 0;
};

// Looks for wTag in IFD0 (always taken to start right after the 8-byte TIFF
// header) and, unless IFD0 holds it with a count other than 0, in the Exif
// IFD. Returns 0 when the image has no TIFF header, else 1, found or not;
// match holds the last entry matched. A count, entry or IFD that would run
// past the image ends the search with what it had. The matched entry's bytes
// are kept readable in the image.
int LookupTag(const CExifImage& image, std::uint16_t wTag, TagMatch& match);

// The same search in an image whose TIFF header (at nBase) and byte order
// were already found.
void LookupTagAt(const CExifImage& image, int nBase, bool bBig, std::uint16_t wTag, TagMatch& match);
