/*
 * Judges each file by its bytes and its list mark together, and counts those that were corrected
 * whole.
 */
#include "support/LaterFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

int CheckLaterFiles(const CExifToolDlg& dlg, const std::vector<std::string>& paths, std::size_t from,
                    const Bytes& original, const Bytes& corrected, std::size_t untouchedFrom)
{
    int nCorrected = 0;
    for (std::size_t i = from; i < paths.size(); ++i) {
        const Bytes now = ReadFileBytes(paths[i]);
        const std::string mark = dlg.m_lstFiles.GetItemMark(static_cast<int>(i));
        if (i < untouchedFrom && now == corrected && mark == "+") {
            ++nCorrected;
            continue;
        }
        // A corrected file without its mark, or one past the window, fails here; EXPECT lets the
        // loop go on to the others.
        EXPECT_EQ(now, original) << i;
        EXPECT_EQ(mark, "") << i;
    }
    return nCorrected;
}
