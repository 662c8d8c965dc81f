// Paths as the platform's file calls take them (UTF-8): the separator that
// joins a folder and a name, the longest path they accept, and the running
// program's own path.
#pragma once

#include <climits>
#include <cstddef>
#include <string>

namespace platform {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
constexpr const char* kPathSeparators = "\\/";  // either ends a folder's name
// UTF-16 units, the NUL included: the system's longest path, which the file
// calls reach through the long form ("\\?\C:\..."). One unit is at most
// three bytes in UTF-8 (a pair of units, four), so this many bytes hold any
// such path.
constexpr std::size_t kMaxPathUnits = 32768;
constexpr std::size_t kPathBufferSize = kMaxPathUnits * 3;
#else
constexpr char kPathSeparator = '/';
constexpr const char* kPathSeparators = "/";
constexpr std::size_t kPathBufferSize = PATH_MAX;  // bytes, the NUL included
#endif

// Whether the file calls accept a path this long (it then fits, with its NUL,
// in kPathBufferSize bytes).
bool PathFitsLimit(const std::string& path);

// The full path of the running program's file; empty when the system does
// not tell it.
std::string ProgramFilePath();

// path made whole against the current folder, as the file calls would take
// it; unchanged when it is whole already or the system cannot tell.
std::string FullPath(const std::string& path);

}  // namespace platform
