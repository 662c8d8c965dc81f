#include "platform/files/Paths.h"

namespace platform {

bool PathFitsLimit(const std::string& path)
{
    if (path.size() >= kPathBufferSize)
        return false;
#ifdef _WIN32
    // The limit counts UTF-16 units: one for each character, two for one
    // beyond U+FFFF, whose UTF-8 form is the only one of four bytes.
    std::size_t units = 0;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units < kMaxPathUnits;
#else
    return true;
#endif
}

}  // namespace platform
