/*
 * Lays out chosen paths as one NUL-separated text and splits a file-name field's text into names.
 * LayOutOpenFileAnswer checks every path before it touches its outputs, and for several paths
 * CommonFolder finds the part that each name then leaves out.
 */
#include "platform/qt/FileAnswer.h"

#include <utility>

namespace platform::qt {

namespace {

std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The longest folder that holds every path, without a trailing '/'.
std::string CommonFolder(const std::vector<std::string>& paths)
{
    // Needs at least one path; the caller has ruled out an empty list.
    std::string folder = ParentOf(paths.front());
    for (const std::string& path : paths) {
        // Cuts the folder back until the path lies below it: "/a/b" becomes "/a" for "/a/c/2". The
        // test for '/' keeps "/a/b" from matching "/a/bc/x".
        while (!folder.empty() &&
               !(path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                 path[folder.size()] == '/'))
            folder = ParentOf(folder);
    }
    return folder;
}

}  // namespace

bool LayOutOpenFileAnswer(const std::vector<std::string>& paths, std::string& answer,
                          std::size_t* fileOffset)
{
    if (paths.empty())
        return false;
    for (const std::string& path : paths)
        if (path.empty())
            return false;

    std::string out;
    std::size_t offset = 0;
    if (paths.size() == 1) {
        out = paths.front();
        out.push_back('\0');
        const std::size_t slash = paths.front().find_last_of('/');
        offset = slash == std::string::npos ? 0 : slash + 1;
    } else {
        const std::string folder = CommonFolder(paths);
        out = folder;
        out.push_back('\0');
        offset = out.size();
        for (const std::string& path : paths) {
            // With an empty folder only a leading '/' is dropped: "/x" and "/y/z" become "x" and
            // "y/z".
            const std::size_t skip = folder.empty() ? (path[0] == '/' ? 1 : 0) : folder.size() + 1;
            out.append(path, skip, std::string::npos);
            out.push_back('\0');
        }
        out.push_back('\0');
    }
    answer = std::move(out);
    *fileOffset = offset;
    return true;
}

std::vector<std::string> TypedNames(const std::string& text)
{
    std::vector<std::string> names;
    if (text.find('"') == std::string::npos) {
        if (!text.empty())
            names.push_back(text);
        return names;
    }
    // Between the first quote and the second, the third and the fourth, ...
    std::size_t open = text.find('"');
    while (open != std::string::npos) {
        // A quote without a partner ends the search, and the text after it is dropped; an empty
        // pair "" adds no name.
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            break;
        if (close > open + 1)
            names.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('"', close + 1);
    }
    return names;
}

bool IsNamePattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

}  // namespace platform::qt
