// The paths of a --files-from list, one at a time as they are read: a list
// of any length, with lines of any length, takes the memory of one buffer
// and one path of the system's longest.
#pragma once

#include "cli/System.h"

#include <functional>
#include <memory>
#include <string>

namespace cli {

class PathList {
public:
    // Paths end with separator ('\n' or '\0'); the last one may end with the
    // input instead. A path longer than maxLength bytes is kept only up to
    // there (by default the longest the system takes, which such a path
    // exceeds anyway).
    PathList(std::unique_ptr<Input> input, char separator, std::size_t maxLength = DefaultMaxLength());

    // The next path, empty ones passed over; false at the end of the list.
    // Throws ListError when the input cannot be read, ListHoldsNul when a
    // line-separated list holds a NUL byte: the line holding it is not
    // handed out, nor anything after it.
    bool Next(std::string& path);
    // Whether the path Next gave was longer than maxLength, and cut there.
    bool Cut() const { return m_cut; }

    // Runs before each read of the input, which may wait for a writer;
    // false ends the list there.
    void BeforeRead(std::function<bool()> hook) { m_beforeRead = std::move(hook); }

    static std::size_t DefaultMaxLength();

private:
    bool Fill();
    void Take(const char* start, std::size_t n, std::string& path);

    std::unique_ptr<Input> m_input;
    std::function<bool()> m_beforeRead;
    char m_separator;
    std::size_t m_maxLength;
    std::unique_ptr<char[]> m_buffer;
    static constexpr std::size_t kBufferSize = 64 * 1024;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    bool m_ended = false;
    bool m_cut = false;
};

struct ListError {
    long error;  // the system's
};

// A NUL byte in a list read by lines: a list written by find -print0 read
// without -0, which would otherwise name files cut at the NUL.
struct ListHoldsNul {};

}  // namespace cli
