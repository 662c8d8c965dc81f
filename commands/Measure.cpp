// The per-file sequence that both commands run: take one list item's path,
// clear the record, run the per-file job on it, then show what the JPEG
// library reported in the boxes of the dialog and keep what was measured in
// the record. A file error of the job ends the command.
#include "app/ExifToolDlg.h"
#include "commands/CurrentFile.h"
#include "commands/FailureBox.h"
#include "engine/FileJob.h"
#include "platform/files/File.h"


void CExifToolDlg::MeasureListItem(int nIndex)
{
    const RunTally tally = RunItems(nIndex, 1, JobMode::Check);
    if (tally.failure)
        ThrowFailure(tally.failure);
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
