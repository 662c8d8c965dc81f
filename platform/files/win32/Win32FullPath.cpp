/*
 * Makes a path absolute by asking the system twice, first for the buffer size and then for the
 * text. When conversion or lookup fails, the path comes back as given.
 */
#include "platform/files/Paths.h"
#include "platform/files/win32/Win32Text.h"

namespace platform {

std::string FullPath(const std::string& path)
{
    std::wstring wide;
    if (!win32::Widen(path.c_str(), wide) || wide.empty())
        return path;
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size())
        return path;
    std::string out;
    return win32::Narrow(full.c_str(), n, out) ? out : path;
}

}  // namespace platform
