// Rewrites PixelXDimension and PixelYDimension in place where they disagree
// with the frame size: two writes into the entries' value fields, in the
// file's byte order and each entry's width, and nothing else.
#include "app/ExifToolDlg.h"
#include "commands/CurrentFile.h"
#include "exif/ExifImage.h"
#include "exif/ValueEncoding.h"
#include "platform/files/File.h"

#include <cstring>

namespace {

// True when the file opened for writing is the file just measured: the same
// file, of the same length, with both matched entries still as they were.
// Anything else (another program replaced, cut or edited it since) must not
// receive values worked out for the measured bytes.
bool IsAsMeasured(CFile& file, const CExifImage& image)
{
    CFileIdentity measured;
    if (!image.GetIdentity(measured) || file.GetIdentity() != measured
        || file.GetLength() != image.FileLength())
        return false;
    for (const int nEnd : {g_nWidthEntryEnd, g_nHeightEntryEnd}) {
        unsigned char then[12], now[12];
        if (!image.ReadBytes(nEnd - 12, then, sizeof then)
            || file.ReadAt(static_cast<std::uint64_t>(nEnd) + 6 - 12, now, sizeof now) != sizeof now
            || std::memcmp(then, now, sizeof now) != 0)
            return false;
    }
    return true;
}

}  // namespace

void CExifToolDlg::PutBigEndian32(std::int32_t nValue, unsigned char* pBuffer, std::int32_t nLength)
{
    if (nLength == 4)
        EncodeValue(nValue, true, kTypeLong, pBuffer);
}

void CExifToolDlg::OnExifTagCorrect()
{
    const int nCount = m_lstFiles.GetCount();
    for (int nIndex = 0; nIndex < nCount; ++nIndex) {
        MeasureListItem(nIndex);

        if (m_nImageWidth == 0 || m_nImageHeight == 0)
            continue;
        if (g_nWidthEntryEnd == 0 || g_nHeightEntryEnd == 0)
            continue;
        if (m_nExifWidth == m_nImageWidth && m_nExifHeight == m_nImageHeight)
            continue;

        // Byte order and entry types come from the image just measured, by the
        // same rules as the lookup. The lookup kept those bytes, so they are
        // there; should they not be, nothing sound can be written.
        int nBase = 0;
        bool bBig = false;
        std::uint16_t wWidthType = 0;
        std::uint16_t wHeightType = 0;
        int nWidthType = g_nWidthEntryEnd - 10;
        int nHeightType = g_nHeightEntryEnd - 10;
        if (!g_pExifImage || !GetTiffLayout(nBase, bBig)
            || !ReadValue(nWidthType, wWidthType, 2, bBig ? TRUE : FALSE)
            || !ReadValue(nHeightType, wHeightType, 2, bBig ? TRUE : FALSE))
            throw CFileException(CFileException::genericException, 0, g_szCurrentPath);

        CFile file(g_szCurrentPath, CFile::modeReadWrite);
        if (!IsAsMeasured(file, *g_pExifImage))
            throw CFileException(CFileException::sharingViolation, 0, g_szCurrentPath);

        unsigned char value[4];
        unsigned nBytes = EncodeValue(m_nImageWidth, bBig, wWidthType, value);
        file.Overwrite(static_cast<std::uint64_t>(g_nWidthEntryEnd) + 2, value, nBytes);

        nBytes = EncodeValue(m_nImageHeight, bBig, wHeightType, value);
        file.Overwrite(static_cast<std::uint64_t>(g_nHeightEntryEnd) + 2, value, nBytes);

        file.Close();
    }
    platform::ShowMessageBox(m_hWnd, "Finish Correcting!", nullptr, MB_OK);
}
