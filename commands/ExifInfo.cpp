// The dialog's Exif operations: the engine's readers and lookup over the
// current image, with the results recorded where the commands expect them.
#include "app/ExifToolDlg.h"
#include "commands/CurrentFile.h"
#include "exif/ExifImage.h"
#include "exif/ExifLookup.h"
#include "platform/files/File.h"

int CExifToolDlg::ReadValue(int& nCursor, std::uint32_t& value, unsigned nBytes, BOOL bBigEndian)
{
    return g_pExifImage && ReadField(*g_pExifImage, nCursor, nBytes, bBigEndian != FALSE, value) ? 1 : 0;
}

int CExifToolDlg::ReadValue(int& nCursor, std::uint16_t& value, unsigned nBytes, BOOL bBigEndian)
{
    std::uint32_t v = 0;
    // A request for more than 2 bytes could not fit the 16-bit result, so it fails before the
    // cursor is touched.
    if (nBytes > 2 || !ReadValue(nCursor, v, nBytes, bBigEndian))
        return 0;
    value = static_cast<std::uint16_t>(v);
    return 1;
}

int CExifToolDlg::ReadIfdEntry(int& nCursor, IfdEntry& entry, BOOL bBigEndian)
{
    return g_pExifImage && DecodeIfdEntry(*g_pExifImage, nCursor, bBigEndian != FALSE, entry) ? 1 : 0;
}

int CExifToolDlg::FindExifTag(std::uint16_t wTag)
{
    if (!g_pExifImage)
        return 0;
    TagMatch match;
    const int nResult = LookupTag(*g_pExifImage, wTag, match);
    // A tag that is not found leaves the size and offset of an earlier call in place; a tag other
    // than these two affects only the return value.
    if (match.bFound && wTag == kTagPixelXDimension) {
        // The unsigned value is kept as signed: 0xFFFFFFFF is recorded as -1.
        m_nExifWidth = static_cast<std::int32_t>(match.dwValue);
        g_nWidthEntryEnd = match.nEntryEnd;
    } else if (match.bFound && wTag == kTagPixelYDimension) {
        m_nExifHeight = static_cast<std::int32_t>(match.dwValue);
        g_nHeightEntryEnd = match.nEntryEnd;
    }
    return nResult;
}

void CExifToolDlg::LoadExifInfo()
{
    CFile file(g_szCurrentPath, CFile::modeRead);
    // FindExifTag searches g_pExifImage, so the new image must be in place before the two lookups.
    g_pExifImage = std::make_unique<CExifImage>(file);
    {
        // The inner block ends detach's life before the file is closed, also when a lookup throws.
        const DetachOnLeaving detach{*g_pExifImage};
        FindExifTag(kTagPixelXDimension);
        FindExifTag(kTagPixelYDimension);
    }
    file.Close();
}
