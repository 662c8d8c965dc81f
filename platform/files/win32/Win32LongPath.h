// Paths for the Win32 file calls in the long form ("\\?\C:\...",
// "\\?\UNC\server\share\..."), which the system takes up to 32,767 units
// long where the plain form stops at 259. Only the calls see that form:
// what the user sees, and every name an error carries, stays as given.
#pragma once

#include <string>

namespace platform::win32 {

// The long form of a path on a drive or a share, made whole first as the
// system would make it (the current folder, '/' to '\', "." and ".."), so
// that it names the file the plain form names. Anything else (a device such
// as NUL, a path in that form already) comes back as it is.
std::wstring LongForm(const std::wstring& path);

// The UTF-8 path in its long form; false when it is not valid UTF-8.
bool WidenLong(const char* path, std::wstring& out);

}  // namespace platform::win32
