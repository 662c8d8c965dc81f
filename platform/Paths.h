#pragma once

namespace platform {
// Joins a directory and a file name into a full path.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif
}  // namespace platform
