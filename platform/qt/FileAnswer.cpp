#include "platform/qt/FileAnswer.h"

#include <cstring>
#include <limits>

namespace platform::qt {

namespace {

std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The longest folder that holds every path, without a trailing '/'.
std::string CommonFolder(const std::vector<std::string>& paths)
{
    std::string folder = ParentOf(paths.front());
    for (const std::string& path : paths) {
        while (!folder.empty() &&
               !(path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                 path[folder.size()] == '/'))
            folder = ParentOf(folder);
    }
    return folder;
}

}  // namespace

bool LayOutOpenFileAnswer(const std::vector<std::string>& paths, char* buffer, std::size_t size,
                          std::uint16_t* fileOffset)
{
    if (paths.empty())
        return false;
    for (const std::string& path : paths)
        if (path.empty())
            return false;

    std::string answer;
    std::size_t offset = 0;
    if (paths.size() == 1) {
        answer = paths.front();
        answer.push_back('\0');
        const std::size_t slash = paths.front().find_last_of('/');
        offset = slash == std::string::npos ? 0 : slash + 1;
    } else {
        const std::string folder = CommonFolder(paths);
        answer = folder;
        answer.push_back('\0');
        offset = answer.size();
        for (const std::string& path : paths) {
            const std::size_t skip = folder.empty() ? (path[0] == '/' ? 1 : 0) : folder.size() + 1;
            answer.append(path, skip, std::string::npos);
            answer.push_back('\0');
        }
        answer.push_back('\0');
    }
    if (answer.size() > size || offset > std::numeric_limits<std::uint16_t>::max())
        return false;
    std::memcpy(buffer, answer.data(), answer.size());
    *fileOffset = static_cast<std::uint16_t>(offset);
    return true;
}

}  // namespace platform::qt
