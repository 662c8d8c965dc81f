// The paths of a --files-from list, one at a time as they are read: a list
// of any length takes the memory of one buffer and one path.
#pragma once

#include "cli/System.h"

#include <functional>
#include <memory>
#include <string>

namespace cli {

class PathList {
public:
    // Paths end with separator ('\n' or '\0'); the last one may end with the
    // input instead.
    PathList(std::unique_ptr<Input> input, char separator);

    // The next path, empty ones passed over; false at the end of the list.
    // Throws ListError when the input cannot be read.
    bool Next(std::string& path);

    // Runs before each read of the input, which may wait for a writer.
    void BeforeRead(std::function<void()> hook) { m_beforeRead = std::move(hook); }

private:
    bool Fill();

    std::unique_ptr<Input> m_input;
    std::function<void()> m_beforeRead;
    char m_separator;
    std::unique_ptr<char[]> m_buffer;
    static constexpr std::size_t kBufferSize = 64 * 1024;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    bool m_ended = false;
};

struct ListError {
    long error;  // the system's
};

}  // namespace cli
