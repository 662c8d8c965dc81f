/*
 * Finds the running program's own path, doubling the buffer from MAX_PATH (260, then 520) until
 * the name fits with its NUL; a failed query gives an empty string.
 */
#include "platform/files/Paths.h"
#include "platform/files/win32/Win32Text.h"

namespace platform {

std::string ProgramFilePath()
{
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0)
            return std::string();
        if (n < exe.size())
            return win32::Narrow(exe.c_str(), static_cast<int>(n));
        exe.resize(exe.size() * 2);  // cut short: try a larger buffer
    }
}

}  // namespace platform
