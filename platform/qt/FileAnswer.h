// The open-file dialog's answer in the classic layout: one chosen path as it
// is, with the offset of its name; several as their common folder and a NUL,
// then each name relative to it and a NUL, and one more NUL. And the names
// typed into the dialog's file-name field, read as the Windows dialog does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform::qt {

// Writes the answer for the absolute paths, however many. Returns false,
// writing nothing, when there is no path. The root folder's text is empty,
// so folder + '/' + name stays a clean path.
bool LayOutOpenFileAnswer(const std::vector<std::string>& paths, std::string& answer,
                          std::size_t* fileOffset);

// The names in the file-name field's text: every name in double quotes when
// there are quotes ("a.jpg" "b.jpg"), else the whole text; none when empty.
std::vector<std::string> TypedNames(const std::string& text);

// Whether a typed name is a pattern (* or ?) that filters the view.
bool IsNamePattern(const std::string& name);

}  // namespace platform::qt
