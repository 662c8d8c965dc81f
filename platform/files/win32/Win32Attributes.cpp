#include "platform/files/Attributes.h"
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"

#include <string>

namespace platform {

bool IsOnlineOnly(const char* path)
{
    // The attributes a cloud provider sets on a placeholder; reading them
    // does not recall the file.
    constexpr DWORD kRecallOnDataAccess = 0x00400000;  // FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS
    constexpr DWORD kRecallOnOpen = 0x00040000;        // FILE_ATTRIBUTE_RECALL_ON_OPEN
    std::wstring wide;
    if (!win32::WidenLong(path, wide))
        return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;  // the open says why
    return (attributes & (kRecallOnDataAccess | kRecallOnOpen | FILE_ATTRIBUTE_OFFLINE)) != 0;
}

}  // namespace platform
