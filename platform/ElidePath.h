// Shortening a path to fit a width, as a user wants to read it: the folders
// in the middle go first, so that the file name, the folders beside it and
// whatever the line says around the path stay whole as long as they can.
// Both backends draw the list's rows and the status line with it; the
// item's text stays whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// The width of a text as it would be drawn (pixels, or characters in a test).
using TextMeasure = std::function<int(const std::string&)>;

// The ellipsis that stands for what was taken out (U+2026, UTF-8).
extern const char kEllipsis[];

// text as it fits in width: unchanged when it fits; otherwise the path that
// text holds at [pathBegin, pathBegin + pathLength) loses whole folders from
// its middle, the first kept as long as it can be, each cut shown as one
// ellipsis: "/srv/…/roll 01/IMG_0100.jpg"; then the first folder too
// ("…/IMG_0100.jpg"); then the file name loses characters from its middle,
// keeping its start and its end with the extension ("…/Photographs
// fr…number 0001.jpg"). Only when not a character each side of that cut is
// left do the words around the path go, cut at the end of the whole.
// Separators are '/' and '\'; the text is UTF-8 and never cut inside a
// character.
std::string ElidePath(const std::string& text, std::size_t pathBegin, std::size_t pathLength, int width,
                      const TextMeasure& measure);

// The same for a text that is all path (a list's row), and for a line that
// holds path somewhere (the first place it occurs; a line without it is cut
// at its end).
std::string ElidePath(const std::string& path, int width, const TextMeasure& measure);
std::string ElideLine(const std::string& line, const std::string& path, int width, const TextMeasure& measure);
// The line when it fits; else its shorter wording (when there is one),
// shortened the same way.
std::string ElideLine(const std::string& line, const std::string& path, const std::string& shorter, int width,
                      const TextMeasure& measure);

}  // namespace platform
