// The Exif façade: the readers, the lookup and the frame probe over the
// current image and path, with the results recorded in the record.
#include "app/ExifFacade.h"
#include "commands/CurrentFile.h"
#include "exif/ExifImage.h"
#include "exif/ExifLookup.h"
#include "exif/ValueEncoding.h"
#include "jpeg/JpegProbe.h"
#include "platform/files/File.h"

#include <vector>

int CExifFacade::ReadValue(int& nCursor, std::uint32_t& value, unsigned nBytes, BOOL bBigEndian)
{
    return g_pExifImage && ReadField(*g_pExifImage, nCursor, nBytes, bBigEndian != FALSE, value) ? 1 : 0;
}

int CExifFacade::ReadValue(int& nCursor, std::uint16_t& value, unsigned nBytes, BOOL bBigEndian)
{
    std::uint32_t v = 0;
    if (nBytes > 2 || !ReadValue(nCursor, v, nBytes, bBigEndian))
        return 0;
    value = static_cast<std::uint16_t>(v);
    return 1;
}

int CExifFacade::ReadIfdEntry(int& nCursor, IfdEntry& entry, BOOL bBigEndian)
{
    return g_pExifImage && DecodeIfdEntry(*g_pExifImage, nCursor, bBigEndian != FALSE, entry) ? 1 : 0;
}

int CExifFacade::FindExifTag(std::uint16_t wTag)
{
    if (!g_pExifImage)
        return 0;
    TagMatch match;
    const int nResult = LookupTag(*g_pExifImage, wTag, match);
    if (match.bFound && wTag == kTagPixelXDimension) {
        m_nExifWidth = static_cast<std::int32_t>(match.dwValue);
        g_nWidthEntryEnd = match.nEntryEnd;
    } else if (match.bFound && wTag == kTagPixelYDimension) {
        m_nExifHeight = static_cast<std::int32_t>(match.dwValue);
        g_nHeightEntryEnd = match.nEntryEnd;
    }
    return nResult;
}

void CExifFacade::LoadExifInfo()
{
    CFile file(g_szCurrentPath, CFile::modeRead);
    g_pExifImage = std::make_unique<CExifImage>(file);
    {
        const DetachOnLeaving detach{*g_pExifImage};
        FindExifTag(kTagPixelXDimension);
        FindExifTag(kTagPixelYDimension);
    }
    file.Close();
}

void CExifFacade::MeasureImage()
{
    // Through the file layer and the image, as the per-file job reads a
    // frame: a UTF-8 path opens on both systems, and the untrusted bytes go
    // through the one checked reader. The library's messages are the run's
    // to show, not the façade's.
    try {
        CFile file(g_szCurrentPath, CFile::modeRead);
        CExifImage image(file);
        const DetachOnLeaving detach{image};
        std::vector<JpegMessage> messages;
        ProbeJpegSize(image, &m_nImageWidth, &m_nImageHeight, messages);
    } catch (const CFileException&) {
        // Not opened or not read: the record keeps what it had.
    }
}

void CExifFacade::PutBigEndian32(std::int32_t nValue, unsigned char* pBuffer, std::int32_t nLength)
{
    if (nLength == 4)
        EncodeValue(nValue, true, kTypeLong, pBuffer);
}
