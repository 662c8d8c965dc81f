// The process's resident-set high-water mark, and a way to start it afresh so
// that one phase of the run can be measured on its own.
#pragma once

#include <cstddef>

// Resets the high-water mark to the current resident size (Linux 4.0 on);
// false where that is not possible, and the mark then covers the whole process.
bool ResetPeakRss();
std::size_t PeakRssBytes();
std::size_t CurrentRssBytes();
