// What a run that stopped or ended at a file error leaves of the files after
// it: those under way then finish whole, the rest are not begun.
#pragma once

#include "app/ExifToolDlg.h"
#include "support/TiffBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Each file from `from` on is either as it was and unmarked, or corrected
// whole and marked "+"; none from `untouchedFrom` on (beyond the run's
// window) was begun. How many were corrected.
int CheckLaterFiles(const CExifToolDlg& dlg, const std::vector<std::string>& paths, std::size_t from,
                    const Bytes& original, const Bytes& corrected, std::size_t untouchedFrom = SIZE_MAX);
