/*
 * Splits a wide command line and converts each argument to UTF-8, dropping those Narrow refuses.
 */
#include "platform/win32/Win32Arguments.h"
#include "platform/win32/Win32Api.h"

#include <cwchar>

namespace platform::win32 {

std::vector<std::string> ProgramArguments(const wchar_t* commandLine)
{
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(commandLine, &count);
    if (!split)
        return arguments;
    std::string argument;
    for (int i = 1; i < count; ++i)
        if (Narrow(split[i], std::wcslen(split[i]), argument))
            arguments.push_back(argument);
    // One call frees the array and its strings, which share a single block.
    LocalFree(split);
    return arguments;
}

}  // namespace platform::win32
