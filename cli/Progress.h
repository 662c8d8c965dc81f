// The progress line shown on a terminal's standard error while a run goes
// on: files done (of how many, once known), rate, and time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace cli {

// When the line is redrawn, by the time the caller reads from its clock: not
// in the run's first tenth of a second (a short run shows none), then at most
// ten times a second.
class ProgressPace {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kEvery{100};

    explicit ProgressPace(Clock::time_point start) : m_next(start + kEvery) {}
    bool Due(Clock::time_point now) const { return now >= m_next; }
    void Drawn(Clock::time_point now) { m_next = now + kEvery; }

private:
    Clock::time_point m_next;
};

// "[#######.........]  1,234 / 5,000 files  412 files/s  0:09 left";
// without a total (0), only the count and the rate.
std::string ProgressText(std::uint64_t done, std::uint64_t total, double seconds);

}  // namespace cli
