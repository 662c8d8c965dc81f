/*
 * Gathers text and writes it in pieces; once a write has failed, each flush drops what was
 * gathered, so the buffer does not keep growing.
 */
#include "cli/Output.h"

namespace cli {

void Output::Add(const std::string& text)
{
    m_buffer += text;
    if (m_flushAt > 0 && m_buffer.size() >= m_flushAt)
        Flush();
}

bool Output::Flush()
{
    if (m_status != WriteStatus::Written) {
        m_buffer.clear();
        return false;
    }
    if (!m_buffer.empty())
        m_status = Write(m_channel, m_buffer.data(), m_buffer.size(), m_error);
    m_buffer.clear();
    return m_status == WriteStatus::Written;
}

}  // namespace cli
