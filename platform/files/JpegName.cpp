// The names the folder walks take, apart from the walk itself: each file
// layer's listing asks it of every name it reads.
#include "platform/files/Directory.h"

namespace platform {

bool IsJpegName(const std::string& name)
{
    auto endsWith = [&name](const char* suffix, std::size_t n) {
        if (name.size() < n)
            return false;
        for (std::size_t i = 0; i < n; ++i) {
            char c = name[name.size() - n + i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != suffix[i])
                return false;
        }
        return true;
    };
    return endsWith(".jpg", 4) || endsWith(".jpeg", 5);
}

}  // namespace platform
