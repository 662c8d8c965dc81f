/*
 * Holds the current image and answers questions about it, a missing image counting as no.
 */
#include "commands/CurrentFile.h"

#include "exif/ExifSegments.h"

char g_szCurrentPath[platform::kPathBufferSize] = {};
std::unique_ptr<CExifImage> g_pExifImage;
int g_nWidthEntryEnd = 0;
int g_nHeightEntryEnd = 0;

int HasExifSignature() { return g_pExifImage && HasSignature(*g_pExifImage) ? 1 : 0; }

bool GetTiffLayout(int& nBase, bool& bBigEndian)
{
    int nFound = 0;
    bool bBig = false;
    if (!g_pExifImage || !FindTiffHeader(*g_pExifImage, nFound)
        || !GetByteOrder(*g_pExifImage, nFound, bBig))
        return false;
    // Set only after both lookups succeed, so false leaves the caller's values untouched.
    nBase = nFound;
    bBigEndian = bBig;
    return true;
}
