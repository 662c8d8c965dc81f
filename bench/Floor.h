// The least any in-place correction must do to one file: open it, read its
// first 64 KiB, write the two 4-byte values, close it. The value fields and
// the frame size are taken from the bytes read, as a tool that knows the
// layout would; nothing is checked that a real tool would check.
#pragma once

#include <cstddef>
#include <string>

constexpr std::size_t kFloorHead = 64 * 1024;

// False, with the reason, for a file whose head has no Exif LONG size
// entries or no frame header, or for a file error.
bool FloorCorrect(const std::string& path, std::string& error);
