#include "platform/files/Storage.h"
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"

#include <cwchar>

namespace platform {

bool IsOnShare(const std::string& path)
{
    std::wstring wide;
    if (!win32::WidenLong(path.c_str(), wide))
        return false;
    // A path on a server ("\\server\share\...") is a share whether or not a
    // drive letter was given to it.
    if (_wcsnicmp(wide.c_str(), L"\\\\?\\UNC\\", 8) == 0)
        return true;
    // A drive letter mapped to a share: its root says so.
    if (wide.size() < 7 || wide.compare(0, 4, L"\\\\?\\") != 0 || wide[5] != L':' || wide[6] != L'\\')
        return false;
    const wchar_t root[] = {wide[4], L':', L'\\', L'\0'};
    return GetDriveTypeW(root) == DRIVE_REMOTE;
}

}  // namespace platform
