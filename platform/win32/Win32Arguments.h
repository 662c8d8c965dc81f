// The program's arguments on Windows: read from the UTF-16 command line, so
// that any name a drop on the program's icon or "Send to" passes arrives whole.
#pragma once

#include <string>
#include <vector>

namespace platform::win32 {

// The arguments after the program's own name, split by the system's rules
// (CommandLineToArgvW) and in UTF-8. One that is not valid UTF-16 names no
// file the tool could open, and is left out.
std::vector<std::string> ProgramArguments(const wchar_t* commandLine);

}  // namespace platform::win32
