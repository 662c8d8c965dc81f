// Finds PixelXDimension and PixelYDimension in IFD0 and the Exif IFD of the
// current image, recording each value and the image offset just past its
// entry. The walk follows the file's counts and offsets as they stand; a count,
// entry or IFD that would run past the image ends the lookup, keeping what it
// had recorded, so a recorded entry always lies wholly inside the file.
#include "app/ExifToolDlg.h"
#include "exif/ExifImage.h"
#include "platform/File.h"

#include <climits>

int g_nWidthEntryEnd = 0;
int g_nHeightEntryEnd = 0;

int CExifToolDlg::ReadValue(int& nCursor, std::uint32_t& value, unsigned nBytes, BOOL bBigEndian)
{
    const CExifImage* image = g_pExifImage.get();
    std::uint32_t v = 0;
    if (!image || !image->Read(nCursor, nBytes, bBigEndian != FALSE, v))
        return 0;
    value = v;
    nCursor += static_cast<int>(nBytes);
    return 1;
}

int CExifToolDlg::ReadValue(int& nCursor, std::uint16_t& value, unsigned nBytes, BOOL bBigEndian)
{
    std::uint32_t v = 0;
    if (nBytes > 2 || !ReadValue(nCursor, v, nBytes, bBigEndian))
        return 0;
    value = static_cast<std::uint16_t>(v);
    return 1;
}

int CExifToolDlg::ReadIfdEntry(int& nCursor, IfdEntry& entry, BOOL bBigEndian)
{
    // All twelve bytes must be there before anything is decoded.
    if (!g_pExifImage || !g_pExifImage->Contains(nCursor, 12))
        return 0;
    std::uint32_t skipped = 0;
    ReadValue(nCursor, entry.wTag, 2, bBigEndian);
    ReadValue(nCursor, entry.wType, 2, bBigEndian);
    ReadValue(nCursor, entry.dwCount, 4, bBigEndian);
    if (entry.wType == kTypeShort) {
        std::uint16_t first = 0;
        ReadValue(nCursor, first, 2, bBigEndian);
        entry.dwValue = first;
        ReadValue(nCursor, skipped, 2, FALSE);  // the field's unused half
    } else {
        ReadValue(nCursor, entry.dwValue, 4, bBigEndian);
    }
    return 1;
}

int CExifToolDlg::FindExifTag(std::uint16_t wTag)
{
    if (!HasExifSignature())
        return 0;

    int nBase = 0;
    bool bBig = false;
    if (!GetTiffLayout(nBase, bBig))
        return 1;
    const BOOL bBigEndian = bBig ? TRUE : FALSE;

    // IFD0 is taken to start right after the 8-byte header, whatever it says.
    int nCursor = nBase + 8;
    std::uint16_t wCount = 0;
    if (!ReadValue(nCursor, wCount, 2, bBigEndian))
        return 1;
    const int nCount = static_cast<std::int16_t>(wCount);
    std::int32_t nExifOffset = 0;
    if (nCount <= 0)
        return 1;

    auto record = [&](const IfdEntry& entry) {
        if (wTag == kTagPixelXDimension) {
            m_nExifWidth = static_cast<std::int32_t>(entry.dwValue);
            g_nWidthEntryEnd = nCursor;
        } else if (wTag == kTagPixelYDimension) {
            m_nExifHeight = static_cast<std::int32_t>(entry.dwValue);
            g_nHeightEntryEnd = nCursor;
        }
    };

    IfdEntry entry{};
    for (int i = 0; i < nCount; ++i) {
        if (!ReadIfdEntry(nCursor, entry, bBigEndian))
            return 1;
        if (entry.wTag == wTag) {
            record(entry);
            if (entry.dwCount != 0)
                return 1;
            break;  // a count of 0 sends the search on to the Exif IFD
        }
        if (entry.wTag == kTagExifIfdPointer)
            nExifOffset = static_cast<std::int32_t>(entry.dwValue);
    }

    if (nExifOffset <= 0)
        return 1;
    const std::int64_t nExifIfd = static_cast<std::int64_t>(nBase) + nExifOffset;
    if (nExifIfd > INT_MAX)
        return 1;
    nCursor = static_cast<int>(nExifIfd);
    if (!ReadValue(nCursor, wCount, 2, bBigEndian))
        return 1;
    const int nExifCount = static_cast<std::int16_t>(wCount);
    for (int j = 0; j < nExifCount; ++j) {
        if (!ReadIfdEntry(nCursor, entry, bBigEndian))
            return 1;
        if (entry.wTag == wTag) {
            record(entry);
            return 1;
        }
    }
    return 1;
}

void CExifToolDlg::LoadExifInfo()
{
    CFile file(g_szCurrentPath, CFile::modeRead);
    const std::uint64_t nLength = file.GetLength();
    // The image starts at file offset 6; a shorter file gives an empty image.
    const std::size_t nSize = nLength > 6 ? static_cast<std::size_t>(nLength - 6) : 0;
    auto image = std::make_unique<CExifImage>(nSize);
    g_pExifImage = std::move(image);
    file.SeekToBegin(6);
    g_pExifImage->Truncate(file.Read(g_pExifImage->Data(), nSize));

    FindExifTag(kTagPixelXDimension);
    FindExifTag(kTagPixelYDimension);

    file.Close();
}
