// The per-file sequence that both commands run: take one list item's path,
// clear the record, run the per-file job on it, then show what the JPEG
// library reported in the boxes of the dialog and keep what was measured in
// the record. A file error of the job ends the command from here.
#include "app/ExifToolDlg.h"
#include "commands/CurrentFile.h"
#include "engine/FileJob.h"
#include "platform/files/File.h"

#include <cerrno>
#include <string>

void CExifToolDlg::MeasureListItem(int nIndex) { RunListItem(nIndex, false); }

void CExifToolDlg::RunListItem(int nIndex, bool bCorrect)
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

    JobOptions options;
    options.mode = bCorrect ? JobMode::Correct : JobMode::Check;
    options.keepImage = true;
    FileReport report = RunFileJob(g_szCurrentPath, options);
    KeepMeasurement(report);
    ShowJpegMessages(report.messages);
    if (report.failure)
        std::rethrow_exception(report.failure);
}

void CExifToolDlg::KeepMeasurement(FileReport& report)
{
    if (report.frameRead) {
        m_nImageWidth = report.frameWidth;
        m_nImageHeight = report.frameHeight;
    }
    if (report.widthFound) {
        m_nExifWidth = report.exifWidth;
        g_nWidthEntryEnd = report.widthEntryEnd;
    }
    if (report.heightFound) {
        m_nExifHeight = report.exifHeight;
        g_nHeightEntryEnd = report.heightEntryEnd;
    }
    // A file that could not be opened leaves the previous image current.
    if (report.image)
        g_pExifImage = std::move(report.image);
}

void CExifToolDlg::ShowJpegMessages(const std::vector<JpegMessage>& messages)
{
    for (const JpegMessage& message : messages) {
        if (message.kind == JpegMessage::Warning) {
            // Owned by the active window; when none is active (just after
            // another box closed), by the dialog, so that it still blocks
            // the dialog while it is up.
            platform::WindowHandle owner = platform::GetActiveWindow();
            if (owner == nullptr)
                owner = m_hWnd;
            platform::ShowMessageBox(owner, message.text.c_str(), "JPEG Error", MB_OK);
        } else {
            platform::ShowMessageBox(nullptr, message.text.c_str(), "JPEG Fatal Error", MB_OK | MB_ICONERROR);
            platform::ShowMessageBox(nullptr, "Setjmp error!", "Error", MB_OK);
        }
    }
}
