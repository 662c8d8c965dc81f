/*
 * Builds the progress line from the counts and the elapsed seconds alone, keeping nothing between
 * calls.
 */
#include "cli/Progress.h"
#include "cli/Format.h"

#include "engine/Numbers.h"

#include <cstdio>

namespace cli {

namespace {

std::string Clock(double seconds)
{
    // Rounded before it is split, so that the parts carry: 59.6 becomes 60 and shows as 1:00, not
    // 0:60.
    const auto s = static_cast<std::uint64_t>(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                      static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(s / 60),
                      static_cast<unsigned long long>(s % 60));
    return text;
}

}  // namespace

std::string ProgressText(std::uint64_t done, std::uint64_t total, double seconds)
{
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    std::string text;
    if (total > 0) {
        constexpr int kWidth = 16;
        // Capped, since a filled above kWidth would make the dots' length negative, and huge once
        // cast.
        const std::uint64_t shown = done < total ? done : total;
        // Rounds down, so the bar is full only at the end: 4,999 of 5,000 fills 15 of 16.
        const int filled = static_cast<int>(shown * kWidth / total);
        text = "[" + std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(kWidth - filled), '.') + "]  " + GroupDigits(done) + " / " +
               GroupDigits(total) + " files";
    } else {
        text = GroupDigits(done) + " files";
    }
    text += "  " + GroupDigits(static_cast<std::uint64_t>(rate + 0.5)) + " files/s";
    // With done above total the unsigned subtraction would wrap; a zero rate would divide by zero.
    if (total > 0 && rate > 0 && done <= total)
        text += "  " + Clock(static_cast<double>(total - done) / rate) + " left";
    return text;
}

}  // namespace cli
