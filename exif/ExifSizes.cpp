/*
 * Finds the TIFF header and byte order once, then searches the IFDs separately for each dimension
 * tag and decodes the entry matched.
 */
#include "exif/ExifSizes.h"

#include "exif/ExifLookup.h"
#include "exif/ExifSegments.h"

ExifSizes ReadExifSizes(const CExifImage& image)
{
    ExifSizes sizes;
    int nBase = 0;
    sizes.exifFound = FindTiffHeader(image, nBase);
    if (!sizes.exifFound)
        return sizes;
    sizes.base = nBase;
    bool bBig = false;
    if (!GetByteOrder(image, nBase, bBig))
        return sizes;
    sizes.bigEndian = bBig;
    auto find = [&](std::uint16_t wTag, SizeTag& tag) {
        TagMatch match;
        LookupTagAt(image, nBase, bBig, wTag, match);
        if (!match.bFound)
            return;
        tag.found = true;
        tag.entryEnd = match.nEntryEnd;
        // The entry is decoded again from its bytes because match.dwValue narrows only SHORT, not
        // SSHORT, to two bytes.
        tag.entry = ReadSizeEntry(image, match.nEntryEnd, bBig);
    };
    find(kTagPixelXDimension, sizes.width);
    find(kTagPixelYDimension, sizes.height);
    return sizes;
}
