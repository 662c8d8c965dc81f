// The open-file dialog's answer in the classic layout: one chosen path as it
// is, with the offset of its name; several as their common folder and a NUL,
// then each name relative to it and a NUL, and one more NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::qt {

// Writes the answer for the absolute paths into buffer. Returns false,
// writing nothing, when there is no path or the answer does not fit in size
// bytes. The root folder's text is empty, so folder + '/' + name stays a
// clean path.
bool LayOutOpenFileAnswer(const std::vector<std::string>& paths, char* buffer, std::size_t size,
                          std::uint16_t* fileOffset);

}  // namespace platform::qt
