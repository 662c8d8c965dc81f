// The open-file dialog answers in UTF-16; the program reads the classic
// layout in UTF-8 (one full path, or a directory and names, each ending in a
// NUL, one more NUL after the last).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::win32 {

// Converts the answer in wide (capacity characters) whose first name starts
// at wideOffset into buffer (size bytes, zero-filled by the caller), with the
// first name's byte offset in *fileOffset. False, leaving buffer alone, when
// the UTF-8 answer does not fit in size bytes or is not valid UTF-16.
bool NarrowFileAnswer(const wchar_t* wide, std::size_t capacity, std::size_t wideOffset, char* buffer,
                      std::size_t size, std::uint16_t* fileOffset);

}  // namespace platform::win32
