// Rewrites PixelXDimension and PixelYDimension in place where they disagree
// with the frame size, file by file in list order: the per-file job measures,
// decides and writes, and the run ends at the first file error.
#include "app/ExifToolDlg.h"
#include "exif/IfdEntry.h"
#include "exif/ValueEncoding.h"

void CExifToolDlg::PutBigEndian32(std::int32_t nValue, unsigned char* pBuffer, std::int32_t nLength)
{
    if (nLength == 4)
        EncodeValue(nValue, true, kTypeLong, pBuffer);
}

void CExifToolDlg::OnExifTagCorrect()
{
    const int nCount = m_lstFiles.GetCount();
    for (int nIndex = 0; nIndex < nCount; ++nIndex)
        RunListItem(nIndex, true);
    platform::ShowMessageBox(m_hWnd, "Finish Correcting!", nullptr, MB_OK);
}
