// The per-file sequence that both commands run, through the run object: one
// list item's file measured by the per-file job; the library's boxes shown,
// the item's outcome kept. A file error of the job ends the command.
#include "app/ExifToolDlg.h"
#include "commands/CurrentFile.h"
#include "commands/DialogRun.h"
#include "commands/FailureBox.h"

#include <algorithm>
#include <cstring>

void CExifToolDlg::MeasureListItem(int nIndex)
{
    const RunTally tally = RunItems(nIndex, 1, JobMode::Check);
    if (tally.failure)
        ThrowFailure(tally.failure);
}

// The record (m_n*) and the globals (g_*) are a mirror, copied here once
// after each run from the last file it measured: the path, the record
// cleared and then set from that file alone, and the image of the last file
// the run opened. The item's outcome (m_outcomes) is what the program reads.
void CExifToolDlg::KeepMeasurement(RunTally& tally)
{
    if (tally.bMeasured) {
        const std::string& strPath = tally.strLastPath;
        std::memcpy(g_szCurrentPath, strPath.c_str(), std::min(strPath.size() + 1, sizeof g_szCurrentPath));
        g_szCurrentPath[sizeof g_szCurrentPath - 1] = '\0';
        const FileReport& report = tally.lastReport;
        m_nImageWidth = report.frameRead ? report.frameWidth : 0;
        m_nImageHeight = report.frameRead ? report.frameHeight : 0;
        m_nExifWidth = report.widthFound ? report.exifWidth : 0;
        m_nExifHeight = report.heightFound ? report.exifHeight : 0;
        g_nWidthEntryEnd = report.widthFound ? report.widthEntryEnd : 0;
        g_nHeightEntryEnd = report.heightFound ? report.heightEntryEnd : 0;
    }
    // A file that could not be opened leaves the previous image current.
    if (tally.lastImage)
        g_pExifImage = std::move(tally.lastImage);
}
