// Rewrites PixelXDimension and PixelYDimension in place where they disagree
// with the frame size: two writes into the entries' value fields, in the
// file's byte order and each entry's width, and nothing else.
#include "app/ExifToolDlg.h"
#include "exif/ExifImage.h"
#include "platform/File.h"

namespace {

// Encodes value the way the entry reader reads it back: SHORT fills the first
// two bytes of the field, any other type all four. Returns the byte count.
int EncodeValue(std::int32_t nValue, BOOL bBigEndian, std::uint16_t wType, unsigned char* pBuffer)
{
    if (wType == kTypeShort) {
        const auto v = static_cast<std::uint16_t>(nValue);
        pBuffer[bBigEndian ? 0 : 1] = static_cast<unsigned char>(v >> 8);
        pBuffer[bBigEndian ? 1 : 0] = static_cast<unsigned char>(v);
        return 2;
    }
    if (bBigEndian) {
        CExifToolDlg::PutBigEndian32(nValue, pBuffer, 4);
    } else {
        const auto v = static_cast<std::uint32_t>(nValue);
        for (int i = 0; i < 4; ++i)
            pBuffer[i] = static_cast<unsigned char>(v >> (8 * i));
    }
    return 4;
}

}  // namespace

void CExifToolDlg::PutBigEndian32(std::int32_t nValue, unsigned char* pBuffer, std::int32_t nLength)
{
    if (nLength != 4)
        return;
    const auto v = static_cast<std::uint32_t>(nValue);
    pBuffer[0] = static_cast<unsigned char>(v >> 24);
    pBuffer[1] = static_cast<unsigned char>(v >> 16);
    pBuffer[2] = static_cast<unsigned char>(v >> 8);
    pBuffer[3] = static_cast<unsigned char>(v);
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
        // same rules as the lookup.
        int nBase = 0;
        bool bBig = false;
        GetTiffLayout(nBase, bBig);
        const BOOL bBigEndian = bBig ? TRUE : FALSE;
        int nCursor = 0;
        std::uint16_t wWidthType = 0;
        std::uint16_t wHeightType = 0;
        nCursor = g_nWidthEntryEnd - 10;
        ReadValue(nCursor, wWidthType, 2, bBigEndian);
        nCursor = g_nHeightEntryEnd - 10;
        ReadValue(nCursor, wHeightType, 2, bBigEndian);

        CFile file(g_szCurrentPath, CFile::modeReadWrite);
        unsigned char value[4];

        int nBytes = EncodeValue(m_nImageWidth, bBigEndian, wWidthType, value);
        file.SeekToBegin(static_cast<std::uint64_t>(g_nWidthEntryEnd) + 2);
        file.Write(value, static_cast<std::size_t>(nBytes));

        nBytes = EncodeValue(m_nImageHeight, bBigEndian, wHeightType, value);
        file.SeekToBegin(static_cast<std::uint64_t>(g_nHeightEntryEnd) + 2);
        file.Write(value, static_cast<std::size_t>(nBytes));

        file.Close();
    }
    platform::ShowMessageBox(m_hWnd, "Finish Correcting!", nullptr, MB_OK);
}
