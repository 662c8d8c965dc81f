/*
 * Splits an input into paths over one fixed buffer. Next looks for the separator between m_at and
 * m_end, Take appends the bytes before it to the path, and Fill reads more once that stretch is
 * used up, so a path may span several reads.
 */
#include "cli/PathList.h"

#include "platform/files/Paths.h"

#include <cstring>

namespace cli {

PathList::PathList(std::unique_ptr<Input> input, char separator, std::size_t maxLength)
    : m_input(std::move(input)), m_separator(separator), m_maxLength(maxLength), m_buffer(new char[kBufferSize])
{
}

std::size_t PathList::DefaultMaxLength() { return platform::kPathBufferSize; }

bool PathList::Fill()
{
    if (m_ended)
        return false;
    if (m_beforeRead && !m_beforeRead()) {
        m_ended = true;
        return false;
    }
    long error = 0;
    const long n = m_input->Read(m_buffer.get(), kBufferSize, error);
    if (n < 0)
        throw ListError{error};
    m_at = 0;
    m_end = static_cast<std::size_t>(n);
    // A read of no bytes ends the list for good: later calls do not touch the input.
    m_ended = n == 0;
    return n > 0;
}

void PathList::Take(const char* start, std::size_t n, std::string& path)
{
    // A NUL in a line is found before the line is handed out, so neither it
    // nor a path after it is ever worked on.
    if (m_separator != '\0' && std::memchr(start, '\0', n))
        throw ListHoldsNul{};
    // With a limit of 10 and 8 bytes held, 5 more leave room for 2; Next still consumes the rest
    // of the line.
    const std::size_t room = path.size() < m_maxLength ? m_maxLength - path.size() : 0;
    if (n > room) {
        m_cut = true;
        n = room;
    }
    path.append(start, n);
}

bool PathList::Next(std::string& path)
{
    for (;;) {
        path.clear();
        m_cut = false;
        bool ended = false;
        for (;;) {
            if (m_at == m_end && !Fill()) {
                ended = true;
                break;
            }
            const char* start = m_buffer.get() + m_at;
            const auto* stop = static_cast<const char*>(std::memchr(start, m_separator, m_end - m_at));
            if (stop) {
                Take(start, static_cast<std::size_t>(stop - start), path);
                m_at += static_cast<std::size_t>(stop - start) + 1;
                break;
            }
            Take(start, m_end - m_at, path);
            m_at = m_end;
        }
        // In a cut path the last byte is from the middle of the line, so a return there is kept.
        if (kListLinesMayEndInReturn && m_separator == '\n' && !m_cut && !path.empty() && path.back() == '\r')
            path.pop_back();
        // Tested before ended, so a last path without a separator is still handed out.
        if (!path.empty())
            return true;
        if (ended)
            return false;
    }
}

}  // namespace cli
