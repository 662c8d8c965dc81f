#include "platform/ElidePath.h"

#include <algorithm>
#include <vector>

namespace platform {

const char kEllipsis[] = "\xE2\x80\xA6";

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Where each UTF-8 character of text starts.
std::vector<std::size_t> CharacterStarts(const std::string& text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    return starts;
}

// The most of [0, count] for which fits(n) holds, fits(0) taken for true;
// fits is monotone. A binary search: a long text costs a few measures, not
// one a character.
template <typename Fits>
std::size_t MostThatFits(std::size_t count, const Fits& fits)
{
    std::size_t yes = 0;
    std::size_t no = count + 1;
    while (no - yes > 1) {
        const std::size_t mid = yes + (no - yes) / 2;
        if (fits(mid))
            yes = mid;
        else
            no = mid;
    }
    return yes;
}

// The text cut at its end, with the ellipsis, to fit; on a character's start.
std::string CutAtEnd(const std::string& text, int width, const TextMeasure& measure)
{
    const std::vector<std::size_t> starts = CharacterStarts(text);
    const std::size_t kept = MostThatFits(starts.size() - (starts.empty() ? 0 : 1), [&](std::size_t n) {
        return measure(text.substr(0, starts[n]) + kEllipsis) <= width;
    });
    return text.substr(0, kept < starts.size() ? starts[kept] : text.size()) + kEllipsis;
}

// The name with characters taken out of its middle, one ellipsis for them:
// `kept` characters stay, half of them (and at least the extension, as far
// as they reach) from its end, the rest from its start; kept is 2 or more.
std::string CutInMiddle(const std::string& name, const std::vector<std::size_t>& starts, std::size_t extension,
                        std::size_t kept)
{
    std::size_t tail = (kept + 1) / 2;
    if (tail < extension)
        tail = std::min(extension, kept - 1);  // a character of the start stays
    const std::size_t head = kept - tail;
    return name.substr(0, starts[head]) + kEllipsis + name.substr(starts[starts.size() - tail]);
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
    const std::string head = path.substr(0, headEnd);
    const char separator = headEnd > 0 && IsSeparator(path[headEnd - 1]) ? path[headEnd - 1] : '/';

    // The head kept, the folders after it taken out one by one from the
    // left, down to none; then the head too.
    for (std::size_t drop = 1; drop < starts.size(); ++drop) {
        const std::string shown = before + head + kEllipsis + separator + path.substr(starts[drop]) + after;
        if (measure(shown) <= width)
            return shown;
    }
    // The name: the last part, or, for a path of one part, that part after
    // its leading separators (a name alone keeps no "…/" before it).
    std::size_t nameStart = starts.empty() ? 0 : starts.back();
    if (starts.empty())
        while (nameStart < path.size() && IsSeparator(path[nameStart]))
            ++nameStart;
    const std::string lead = nameStart > 0 ? std::string(kEllipsis) + separator : std::string();
    const std::string name = path.substr(nameStart);
    if (!starts.empty()) {
        const std::string shown = before + lead + name + after;
        if (measure(shown) <= width)
            return shown;
    }

    // Not even the name fits: it loses characters from its middle, keeping
    // its start and its end with the extension ("Photographs fr…0001.jpg");
    // the words around the path go only when one character each side is
    // left of it.
    const std::vector<std::size_t> nameStarts = CharacterStarts(name);
    if (nameStarts.size() < 3)
        return CutAtEnd(text, width, measure);
    const std::size_t dot = name.rfind('.');
    const std::size_t extension =
        dot == std::string::npos || dot == 0
            ? 0
            : nameStarts.size() - static_cast<std::size_t>(
                                      std::lower_bound(nameStarts.begin(), nameStarts.end(), dot) - nameStarts.begin());
    auto shownKeeping = [&](std::size_t kept) {
        return before + lead + CutInMiddle(name, nameStarts, extension, kept) + after;
    };
    const std::size_t most = nameStarts.size() - 1;
    const std::size_t kept =
        MostThatFits(most, [&](std::size_t n) { return n < 2 || measure(shownKeeping(n)) <= width; });
    if (kept >= 2)
        return shownKeeping(kept);
    return CutAtEnd(shownKeeping(2), width, measure);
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

std::string ElideLine(const std::string& line, const std::string& path, const std::string& shorter, int width,
                      const TextMeasure& measure)
{
    if (shorter.empty() || measure(line) <= width)
        return ElideLine(line, path, width, measure);
    return ElideLine(shorter, path, width, measure);
}

}  // namespace platform
