/*
 * Takes the process's memory figures from the kernel's status text, with 0 for a key that is
 * absent, and turns its kB into bytes.
 */
#include "Memory.h"

#include <fstream>
#include <string>

namespace {

std::size_t StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stoul(line.substr(prefix.size()));
    }
    return 0;
}

}  // namespace

bool ResetPeakRss()
{
    std::ofstream clear("/proc/self/clear_refs");
    // Flushed before the state is read, since a refused write shows only then.
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

std::size_t PeakRssBytes() { return StatusKb("VmHWM") * 1024; }

std::size_t CurrentRssBytes() { return StatusKb("VmRSS") * 1024; }
