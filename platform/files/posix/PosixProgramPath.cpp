/*
 * Reads the running program's path from the /proc/self/exe link; an empty string means the read
 * failed.
 */
#include "platform/files/Paths.h"

#include <unistd.h>

namespace platform {

std::string ProgramFilePath()
{
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace platform
