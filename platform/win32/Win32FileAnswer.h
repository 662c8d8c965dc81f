// The open-file dialog answers in UTF-16; the program reads the classic
// layout in UTF-8 (one full path, or a directory and names, each ending in a
// NUL, one more NUL after the last).
#pragma once

#include <cstddef>
#include <string>

namespace platform::win32 {

// Converts the answer in wide (capacity characters) whose first name starts
// at wideOffset into answer, however long, with the first name's byte offset
// in *fileOffset. False, leaving answer alone, when the answer is empty or
// not valid UTF-16.
bool NarrowFileAnswer(const wchar_t* wide, std::size_t capacity, std::size_t wideOffset, std::string& answer,
                      std::size_t* fileOffset);

}  // namespace platform::win32
