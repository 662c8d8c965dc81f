/*
 * Measures the selected list item, then shows the Exif and image sizes held in the dialog's
 * members.
 */
#include "app/ExifToolDlg.h"

#include <cstdio>

void CExifToolDlg::OnCheck()
{
    const int nIndex = m_lstFiles.GetCurSel();
    MeasureListItem(nIndex);

    char szReport[100];
    // Longer text is cut to 99 characters and still terminated.
    std::snprintf(szReport, sizeof szReport,
                  "Exif Info Width: %d, Height: %d \r\nImage Info Width: %d, Height: %d",
                  static_cast<int>(m_nExifWidth), static_cast<int>(m_nExifHeight),
                  static_cast<int>(m_nImageWidth), static_cast<int>(m_nImageHeight));
    platform::ShowMessageBox(m_hWnd, szReport, nullptr, MB_OK);
}
