// The progress line shown on a terminal's standard error while a run goes
// on: files done (of how many, once known), rate, and time left.
#pragma once

#include <cstdint>
#include <string>

namespace cli {

// "[#######.........]  1,234 / 5,000 files  412 files/s  0:09 left";
// without a total (0), only the count and the rate.
std::string ProgressText(std::uint64_t done, std::uint64_t total, double seconds);

}  // namespace cli
