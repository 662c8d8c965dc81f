/*
 * Answers count, length and copy queries on a dropped list through one function.
 */
#include "platform/Drop.h"

#include <cstring>

namespace platform {

UINT DragQueryFile(DropHandle hDrop, UINT index, char* buffer, UINT size)
{
    if (!hDrop)
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(hDrop->paths.size());
    if (index >= hDrop->paths.size())
        return 0;
    const std::string& path = hDrop->paths[index];
    if (!buffer)
        return static_cast<UINT>(path.size());
    if (size == 0)
        return 0;
    // size is at least 1 here, so the subtraction cannot wrap: a 10-byte path with size 8 copies 7
    // bytes.
    const std::size_t n = path.size() < size - 1u ? path.size() : size - 1u;
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

}  // namespace platform
