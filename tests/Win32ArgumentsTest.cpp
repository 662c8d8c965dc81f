// The Windows program's arguments: the UTF-16 command line split by the
// system's rules, the program's own name left out, every argument in UTF-8.
#include "platform/win32/Win32Arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Win32Arguments, SplitFromTheUtf16CommandLine)
{
    using List = std::vector<std::string>;
    struct Case {
        const wchar_t* commandLine;
        List arguments;
    } cases[] = {
        {L"quorvale.exe", {}},
        {L"\"C:\\Program Files\\quorvale.exe\"", {}},
        {L"quorvale.exe C:\\a.jpg D:\\photos", {"C:\\a.jpg", "D:\\photos"}},
        // As "Send to" and a drop on the icon quote them: spaces and Chinese whole.
        {L"\"C:\\q\\quorvale.exe\" \"C:\\my photos\\相片 1.jpg\" \"\\\\server\\share\\照片\"",
         {"C:\\my photos\\相片 1.jpg", "\\\\server\\share\\照片"}},
        // Beyond the Basic Multilingual Plane: a pair of units, four bytes.
        {L"quorvale.exe C:\\\U0002000B.jpg", {"C:\\\xF0\xA0\x80\x8B.jpg"}},
        // A backslash before a closing quote is a folder's, doubled.
        {L"quorvale.exe \"C:\\photos\\\\\" b.jpg", {"C:\\photos\\", "b.jpg"}},
        {L"quorvale.exe \"\" a.jpg", {"", "a.jpg"}},
        // A lone surrogate names no file: left out.
        {L"quorvale.exe C:\\\xD800.jpg a.jpg", {"a.jpg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::win32::ProgramArguments(c.commandLine), c.arguments);
}
