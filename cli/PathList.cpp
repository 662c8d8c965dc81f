#include "cli/PathList.h"

#include <cstring>

namespace cli {

PathList::PathList(std::unique_ptr<Input> input, char separator)
    : m_input(std::move(input)), m_separator(separator), m_buffer(new char[kBufferSize])
{
}

bool PathList::Fill()
{
    if (m_ended)
        return false;
    if (m_beforeRead)
        m_beforeRead();
    long error = 0;
    const long n = m_input->Read(m_buffer.get(), kBufferSize, error);
    if (n < 0)
        throw ListError{error};
    m_at = 0;
    m_end = static_cast<std::size_t>(n);
    m_ended = n == 0;
    return n > 0;
}

bool PathList::Next(std::string& path)
{
    for (;;) {
        path.clear();
        bool ended = false;
        for (;;) {
            if (m_at == m_end && !Fill()) {
                ended = true;
                break;
            }
            const char* start = m_buffer.get() + m_at;
            const auto* stop = static_cast<const char*>(std::memchr(start, m_separator, m_end - m_at));
            if (stop) {
                path.append(start, static_cast<std::size_t>(stop - start));
                m_at += static_cast<std::size_t>(stop - start) + 1;
                break;
            }
            path.append(start, m_end - m_at);
            m_at = m_end;
        }
        if (kListLinesMayEndInReturn && m_separator == '\n' && !path.empty() && path.back() == '\r')
            path.pop_back();
        if (!path.empty())
            return true;
        if (ended)
            return false;
    }
}

}  // namespace cli
