/*
 * Merges the attributes HookedAttributes gives for a path with the system's own and tests for any
 * online-only bit, without opening the file; a failed system lookup leaves the hooked ones to
 * decide.
 */
#include "platform/files/Attributes.h"
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"

#include <string>

// The system's bits are tested against the platform's own constants, so the values must agree.
static_assert(platform::kAttributeOffline == FILE_ATTRIBUTE_OFFLINE, "FILE_ATTRIBUTE_OFFLINE");

namespace platform {

bool IsOnlineOnly(const char* path)
{
    std::uint32_t attributes = HookedAttributes(path);
    std::wstring wide;
    if (win32::WidenLong(path, wide)) {
        const DWORD system = GetFileAttributesW(wide.c_str());
        if (system != INVALID_FILE_ATTRIBUTES)  // else the open says why
            attributes |= system;
    }
    return (attributes & kOnlineOnlyAttributes) != 0;
}

}  // namespace platform
