#include "platform/files/Paths.h"

#include <unistd.h>

#include <vector>

namespace platform {

std::string FullPath(const std::string& path)
{
    // Joined, not resolved: through a link ".." is not the folder before it.
    if (!path.empty() && path[0] == '/')
        return path;
    std::vector<char> cwd(PATH_MAX);
    if (!getcwd(cwd.data(), cwd.size()))
        return path;
    std::string full(cwd.data());
    if (full.empty() || full.back() != '/')
        full += '/';
    return full + path;
}

}  // namespace platform
