// Paths as the platform's file calls take them: the separator that joins a
// folder and a name, and the longest path they accept.
#pragma once

#include <climits>
#include <cstddef>
#include <string>

namespace platform {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
// MAX_PATH: UTF-16 units, the NUL included. One unit is at most three bytes
// in UTF-8 (a pair of units, four), so this many bytes hold any such path.
constexpr std::size_t kMaxPathUnits = 260;
constexpr std::size_t kPathBufferSize = kMaxPathUnits * 3;
#else
constexpr char kPathSeparator = '/';
constexpr std::size_t kPathBufferSize = PATH_MAX;  // bytes, the NUL included
#endif

// Whether the file calls accept a path this long (it then fits, with its NUL,
// in kPathBufferSize bytes).
bool PathFitsLimit(const std::string& path);

}  // namespace platform
