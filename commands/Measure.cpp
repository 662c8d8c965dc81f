// The per-file sequence that both commands run: take one list item's path,
// clear the record, read the frame size, then the Exif values and positions.
#include "app/ExifToolDlg.h"
#include "commands/CurrentFile.h"
#include "jpeg/JpegProbe.h"
#include "platform/files/File.h"
#include "platform/files/Stream.h"

#include <cerrno>
#include <memory>
#include <string>

void CExifToolDlg::MeasureListItem(int nIndex)
{
    // A path longer than the platform's file calls take is refused as an
    // invalid name rather than cut short, which could name another file.
    std::string strItem;
    if (m_lstFiles.GetText(nIndex, strItem) != LB_ERR && !platform::PathFitsLimit(strItem))
        throw CFileException(CFileException::badPath, ENAMETOOLONG, strItem);
    // An item that cannot be had must not leave the previous file's path to
    // be measured, and perhaps written, in its place.
    if (m_lstFiles.GetText(nIndex, g_szCurrentPath, sizeof g_szCurrentPath) == LB_ERR)
        throw CFileException(CFileException::fileNotFound, 0, std::string());

    m_nImageWidth = 0;
    m_nImageHeight = 0;
    m_nExifWidth = 0;
    m_nExifHeight = 0;
    g_nWidthEntryEnd = 0;
    g_nHeightEntryEnd = 0;

    MeasureImage();
    LoadExifInfo();
}

void CExifToolDlg::MeasureImage()
{
    // Closed however the probe ends: an error reported from inside it passes
    // on as an exception, and a stream left open would keep Windows from
    // opening the file again.
    const std::unique_ptr<FILE, int (*)(FILE*)> stream(platform::OpenReadStream(g_szCurrentPath),
                                                       &std::fclose);
    if (!stream)
        return;  // not reported here: the Exif load's open says why
    ProbeJpegSize(stream.get(), &m_nImageWidth, &m_nImageHeight);
}
