// Standard output or error, buffered: text is gathered and written in large
// pieces, and a write that fails is remembered, not retried.
#pragma once

#include "cli/System.h"

#include <string>

namespace cli {

class Output {
public:
    // flushAt: how much is gathered before Add writes it by itself; 0
    // for never (the caller flushes).
    explicit Output(Channel channel, std::size_t flushAt = 64 * 1024) : m_channel(channel), m_flushAt(flushAt) {}

    // Appends text; writes when much is gathered.
    void Add(const std::string& text);
    // Writes what is gathered; false once a write has failed.
    bool Flush();
    bool Pending() const { return !m_buffer.empty(); }

    WriteStatus Status() const { return m_status; }
    long Error() const { return m_error; }

private:
    Channel m_channel;
    std::size_t m_flushAt;
    std::string m_buffer;
    WriteStatus m_status = WriteStatus::Written;
    long m_error = 0;
};

}  // namespace cli
