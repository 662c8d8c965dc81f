/*
 * Derives the display name from the running executable's file name, computed on first use and then
 * kept for the life of the process.
 */
#include "platform/Ui.h"

#include <climits>
#include <unistd.h>

namespace platform {

namespace {

std::string ComputeDisplayName()
{
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string();
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The last extension goes, so "tool.bin" gives "tool"; a dot in first place stays, so ".tool"
    // is not emptied.
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

}  // namespace

const std::string& GetAppDisplayName()
{
    static const std::string name = ComputeDisplayName();
    return name;
}

}  // namespace platform
