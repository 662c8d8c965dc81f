#include "platform/ElidePath.h"

#include <vector>

namespace platform {

const char kEllipsis[] = "\xE2\x80\xA6";

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The text cut at its end, with the ellipsis, to fit; on a character's
// start. A binary search: a long path costs a few measures, not one a character.
std::string CutAtEnd(const std::string& text, int width, const TextMeasure& measure)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    std::size_t fits = 0;  // characters known to fit
    std::size_t over = starts.size();  // characters known not to fit
    while (over - fits > 1) {
        const std::size_t mid = fits + (over - fits) / 2;
        if (measure(text.substr(0, starts[mid]) + kEllipsis) <= width)
            fits = mid;
        else
            over = mid;
    }
    return text.substr(0, fits < starts.size() ? starts[fits] : text.size()) + kEllipsis;
}

}  // namespace

std::string ElidePath(const std::string& text, std::size_t pathBegin, std::size_t pathLength, int width,
                      const TextMeasure& measure)
{
    if (measure(text) <= width)
        return text;
    if (pathBegin > text.size())
        return CutAtEnd(text, width, measure);
    if (pathLength > text.size() - pathBegin)
        pathLength = text.size() - pathBegin;
    const std::string before = text.substr(0, pathBegin);
    const std::string path = text.substr(pathBegin, pathLength);
    const std::string after = text.substr(pathBegin + pathLength);

    // The path's parts, each with the separators after it: leading
    // separators and the first folder make the head ("/srv/", "C:\",
    // "\\server\"); the last part is the file name.
    std::vector<std::size_t> starts;  // where each part after the head begins
    std::size_t i = 0;
    while (i < path.size() && IsSeparator(path[i]))
        ++i;
    while (i < path.size() && !IsSeparator(path[i]))
        ++i;
    while (i < path.size() && IsSeparator(path[i]))
        ++i;
    const std::size_t headEnd = i;
    while (i < path.size()) {
        starts.push_back(i);
        while (i < path.size() && !IsSeparator(path[i]))
            ++i;
        while (i < path.size() && IsSeparator(path[i]))
            ++i;
    }
    if (starts.empty())  // no folder to take out
        return CutAtEnd(text, width, measure);
    const std::string head = path.substr(0, headEnd);
    const char separator = headEnd > 0 && IsSeparator(path[headEnd - 1]) ? path[headEnd - 1] : '/';
    const std::size_t nameStart = starts.back();

    // The head kept, the folders after it taken out one by one from the
    // left, down to none; then the head too.
    for (std::size_t drop = 1; drop < starts.size(); ++drop) {
        const std::string shown = before + head + kEllipsis + separator + path.substr(starts[drop]) + after;
        if (measure(shown) <= width)
            return shown;
    }
    if (headEnd > 0 && !starts.empty()) {
        const std::string shown = before + kEllipsis + separator + path.substr(nameStart) + after;
        if (measure(shown) <= width)
            return shown;
    }
    return CutAtEnd(text, width, measure);
}

std::string ElidePath(const std::string& path, int width, const TextMeasure& measure)
{
    return ElidePath(path, 0, path.size(), width, measure);
}

std::string ElideLine(const std::string& line, const std::string& path, int width, const TextMeasure& measure)
{
    const std::size_t at = path.empty() ? std::string::npos : line.find(path);
    if (at == std::string::npos)
        return measure(line) <= width ? line : CutAtEnd(line, width, measure);
    return ElidePath(line, at, path.size(), width, measure);
}

}  // namespace platform
