/*
 * Turns journal headers and records into lines of JSON, and reads such lines back. Writing appends
 * fixed keys and escaped or numeric values to a string; reading runs a Cursor over one line, and
 * the first step that fails makes the whole line Unreadable. The parser takes only the keys it
 * knows, in whatever order they come. CJournalReader works on the file instead: it finds line ends
 * from the back, and its successive calls share the unread end, m_end, and a buffer of bytes
 * before it. The text it hands out has no line end, which is what ParseJournalLine expects.
 */
#include "engine/Journal.h"
#include "engine/JsonText.h"
#include "platform/files/UtcTime.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Microseconds since 1970 as an ISO 8601 UTC time.
std::string UtcTime(std::int64_t micros)
{
    const platform::UtcFields t = platform::UtcFieldsOf(micros);
    char text[128];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02u:%02u:%02u.%06uZ", static_cast<long long>(t.year), t.month,
                  t.day, t.hour, t.minute, t.second, t.micro);
    return text;
}

// Two lowercase digits a byte, leading zeros kept, so the text's length tells ReadBytes how many
// bytes there were: 00 00 0f a0 gives "00000fa0".
void AppendHex(std::string& out, const unsigned char* bytes, unsigned n)
{
    static const char digits[] = "0123456789abcdef";
    for (unsigned k = 0; k < n; ++k) {
        out += digits[bytes[k] >> 4];
        out += digits[bytes[k] & 0xF];
    }
}

template <typename Number>
void AppendNumber(std::string& out, Number value)
{
    // The longest 64-bit number takes 20 characters, sign included, so to_chars has room and its
    // error code needs no look.
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    out.append(text, end.ptr);
}

// A cursor over one line: each step either reads what it expects or fails,
// never past the end.
class Cursor {
public:
    Cursor(const char* text, std::size_t n) : m_text(text), m_n(n) {}

    bool AtEnd() const { return m_at == m_n; }
    bool Take(char c)
    {
        if (m_at < m_n && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool Peek(char c) const { return m_at < m_n && m_text[m_at] == c; }
    bool String(std::string& out) { return ReadJsonString(m_text, m_n, m_at, out); }
    bool Integer(std::int64_t& value)
    {
        const bool negative = Take('-');
        std::uint64_t v = 0;
        std::size_t digits = 0;
        while (m_at < m_n && m_text[m_at] >= '0' && m_text[m_at] <= '9') {
            // Nineteen digits stay below 10^19, which 64 unsigned bits can hold, so v cannot wrap
            // before it is compared with INT64_MAX below.
            if (++digits > 19)
                return false;
            v = v * 10 + static_cast<unsigned>(m_text[m_at++] - '0');
        }
        if (digits == 0 || v > static_cast<std::uint64_t>(INT64_MAX))
            return false;
        value = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
        return true;
    }
    bool Unsigned(std::uint64_t& value)
    {
        std::uint64_t v = 0;
        std::size_t digits = 0;
        while (m_at < m_n && m_text[m_at] >= '0' && m_text[m_at] <= '9') {
            const unsigned d = static_cast<unsigned>(m_text[m_at++] - '0');
            // Tests before multiplying whether v * 10 + d still fits. With v at
            // 1844674407370955161, a next digit 5 gives exactly UINT64_MAX and passes; for 6 the
            // limit drops to 1844674407370955160 and the number is refused.
            if (++digits > 20 || v > (UINT64_MAX - d) / 10)
                return false;
            v = v * 10 + d;
        }
        value = v;
        return digits > 0;
    }

private:
    const char* m_text;
    std::size_t m_n;
    std::size_t m_at = 0;
};

bool ReadBytes(Cursor& in, unsigned char* out, unsigned& n)
{
    std::string hex;
    // Four or eight digits are two or four bytes, which also keeps the loop inside the callers'
    // four-byte arrays.
    if (!in.String(hex) || (hex.size() != 4 && hex.size() != 8))
        return false;
    n = static_cast<unsigned>(hex.size() / 2);
    for (unsigned k = 0; k < n; ++k) {
        unsigned byte = 0;
        for (int h = 0; h < 2; ++h) {
            const char c = hex[2 * k + static_cast<unsigned>(h)];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0)
                return false;
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        out[k] = static_cast<unsigned char>(byte);
    }
    return true;
}

// Reads one object of the values array. Its three keys may come in any order but each just once,
// since a repeated key matches no branch and fails. value.n must be 0 on entry; the fresh record
// made by ParseJournalLine sees to that.
bool ReadValue(Cursor& in, JournalValue& value)
{
    bool offset = false, old = false, written = false;
    if (!in.Take('{'))
        return false;
    do {
        std::string key;
        if (!in.String(key) || !in.Take(':'))
            return false;
        unsigned n = 0;
        if (key == "offset" && !offset)
            offset = in.Unsigned(value.offset);
        else if (key == "old" && !old)
            old = ReadBytes(in, value.old, n) && (value.n == 0 || value.n == n);
        else if (key == "new" && !written)
            written = ReadBytes(in, value.written, n) && (value.n == 0 || value.n == n);
        else
            return false;
        if (n != 0)
            value.n = n;
        if ((key == "offset" && !offset) || (key == "old" && !old) || (key == "new" && !written))
            return false;
    } while (in.Take(','));
    // The cap on the offset lets later code add n, at most 4, without wrapping round.
    return in.Take('}') && offset && old && written && value.offset <= UINT64_MAX - 4;
}

bool ReadValues(Cursor& in, JournalRecord& record)
{
    if (!in.Take('['))
        return false;
    record.count = 0;
    do {
        // Checked before the index below is used, so a third value is refused instead of being
        // stored past the array. An empty array fails too, as ReadValue wants a brace.
        if (record.count == 2)
            return false;
        if (!ReadValue(in, record.values[record.count++]))
            return false;
    } while (in.Take(','));
    if (!in.Take(']'))
        return false;
    if (record.count == 2) {
        const JournalValue& a = record.values[0];
        const JournalValue& b = record.values[1];
        // The fields are half-open ranges. Four bytes at 1234 end before 1238, so a second field
        // at 1238 is accepted and one at 1236 is not.
        if (a.offset < b.offset + b.n && b.offset < a.offset + a.n)
            return false;  // overlapping fields: not a record this program writes
    }
    return true;
}

}  // namespace

std::string JournalHeaderLine(const JournalHeader& header)
{
    // The time is put in unescaped because UtcTime yields only digits and plain punctuation; the
    // other strings go through JsonString.
    return "{\"program\":" + JsonString(header.program) + ",\"version\":" + JsonString(header.version) +
           ",\"time\":\"" + UtcTime(header.time) + "\",\"host\":" + JsonString(header.host) + "}\n";
}

std::string JournalRecordLine(const JournalRecord& record)
{
    std::string line;
    AppendJournalRecordLine(line, record);
    return line;
}

// Piece by piece into out: no string made on the way, and none at all when
// out has room.
void AppendJournalRecordLine(std::string& out, const JournalRecord& record)
{
    out += "{\"path\":";
    AppendJsonString(out, record.path);
    out += ",\"dev\":";
    AppendNumber(out, record.measured.identity.volume);
    out += ",\"ino\":";
    AppendNumber(out, record.measured.identity.index);
    out += ",\"length\":";
    AppendNumber(out, record.measured.length);
    out += ",\"mtime\":";
    AppendNumber(out, record.measured.modified);
    out += ",\"ctime\":";
    AppendNumber(out, record.measured.changed);
    out += ",\"values\":[";
    for (unsigned k = 0; k < record.count; ++k) {
        const JournalValue& v = record.values[k];
        out += k ? ",{\"offset\":" : "{\"offset\":";
        AppendNumber(out, v.offset);
        out += ",\"old\":\"";
        AppendHex(out, v.old, v.n);
        out += "\",\"new\":\"";
        AppendHex(out, v.written, v.n);
        out += "\"}";
    }
    out += "]}\n";
}

JournalLine ParseJournalLine(const char* text, std::size_t n, JournalRecord& record, std::string* time)
{
    // Clears what an earlier line left, as callers may reuse the record and ReadValue relies on
    // zero lengths.
    record = JournalRecord();
    Cursor in(text, n);
    if (!in.Take('{'))
        return JournalLine::Unreadable;
    bool header = false;
    bool path = false, dev = false, ino = false, length = false, mtime = false, ctime = false, values = false;
    do {
        std::string key;
        if (!in.String(key) || !in.Take(':'))
            return JournalLine::Unreadable;
        // Stays false for an unknown key or a second copy of a record key, either of which ends
        // the parse.
        bool ok = false;
        std::string ignored;
        std::int64_t number = 0;
        if (key == "program" || key == "version" || key == "time" || key == "host") {
            header = true;
            ok = in.String(ignored);
            // Stored as soon as it is read, so the caller's string can be changed even if the line
            // then turns out Unreadable.
            if (ok && time && key == "time")
                *time = ignored;
        } else if (key == "path" && !path) {
            ok = path = in.String(record.path);
        } else if (key == "dev" && !dev) {
            ok = dev = in.Unsigned(record.measured.identity.volume);
        } else if (key == "ino" && !ino) {
            ok = ino = in.Unsigned(record.measured.identity.index);
        } else if (key == "length" && !length) {
            ok = length = in.Unsigned(record.measured.length);
        } else if (key == "mtime" && !mtime) {
            ok = mtime = in.Integer(number);
            record.measured.modified = number;
        } else if (key == "ctime" && !ctime) {
            ok = ctime = in.Integer(number);
            record.measured.changed = number;
        } else if (key == "values" && !values) {
            ok = values = ReadValues(in, record);
        }
        if (!ok)
            return JournalLine::Unreadable;
    } while (in.Take(','));
    if (!in.Take('}') || !in.AtEnd())
        return JournalLine::Unreadable;
    const bool full = path && dev && ino && length && mtime && ctime && values;
    // Header keys alone make a header; mixed with a path or values they make the line Unreadable
    // below.
    if (header && !path && !values)
        return JournalLine::Header;
    if (header || !full || record.path.empty())
        return JournalLine::Unreadable;
    // Each field must lie within the measured length: four bytes at 1234 need a file of at least
    // 1238.
    for (unsigned k = 0; k < record.count; ++k)
        if (record.values[k].offset + record.values[k].n > record.measured.length)
            return JournalLine::Unreadable;
    return JournalLine::Record;
}

// The length is taken once, so lines appended later are not seen. The buffer starts empty at the
// file's end. The initializers depend on the members' declared order: m_file, m_end, m_bufStart.
CJournalReader::CJournalReader(const char* path)
    : m_file(path, CFile::modeRead), m_end(m_file.GetStatus().length), m_bufStart(m_end)
{
}

CJournalReader::Line CJournalReader::Previous(std::string& text)
{
    constexpr std::uint64_t kChunk = 64 * 1024;
    text.clear();
    if (m_end == 0)
        return Line::End;
    bool torn = false;
    // Only the file's last line can lack its line end; after that, m_end lies just past one or is
    // 0.
    if (m_first) {
        m_first = false;
        char last = 0;
        if (m_file.ReadAt(m_end - 1, &last, 1) != 1)
            throw CFileException(CFileException::endOfFile, 0, m_file.GetFilePath());
        torn = last != '\n';
    }
    const std::uint64_t contentEnd = torn ? m_end : m_end - 1;
    // Back from the line's end to the line end before it, reading the file
    // backwards in chunks; a line too long to hold is let go of as it is
    // read.
    bool tooLong = false;
    for (;;) {
        // Counts the bytes of this line and before it, without its own line end, which the search
        // must not find. With an empty buffer contentEnd can lie below m_bufStart, and the
        // subtraction would wrap.
        const std::uint64_t held = contentEnd > m_bufStart ? contentEnd - m_bufStart : 0;
        // Once an overlong line's bytes were dropped, the buffer ends short of contentEnd, so its
        // size bounds the search.
        const std::size_t searchEnd = static_cast<std::size_t>(std::min(held, std::uint64_t(m_buf.size())));
        const auto first = m_buf.begin();
        const auto it = std::find(std::make_reverse_iterator(first + static_cast<std::ptrdiff_t>(searchEnd)),
                                  std::make_reverse_iterator(first), '\n');
        const bool found = it != std::make_reverse_iterator(first);
        if (found || m_bufStart == 0) {
            // base() points just past the line end found. In "ab\ncd\n" contentEnd is 5 and the
            // line end is at 2, so lineStart is 3 and the text is "cd"; the next call starts with
            // m_end at 3.
            const std::uint64_t lineStart = found ? m_bufStart + static_cast<std::uint64_t>(it.base() - first) : 0;
            if (!tooLong && contentEnd - lineStart <= kMaxJournalLine)
                text.assign(m_buf.data() + (lineStart - m_bufStart), static_cast<std::size_t>(contentEnd - lineStart));
            else
                tooLong = true;
            m_end = lineStart;
            // Keeps the bytes before this line, with the line end that closes them, so the next
            // call need not read them again.
            m_buf.resize(static_cast<std::size_t>(m_end - m_bufStart));
            break;
        }
        // Already past the limit with no start found. Dropping the bytes on each such round keeps
        // the buffer to about one chunk, however long the line.
        if (held > kMaxJournalLine) {
            tooLong = true;
            m_buf.clear();
        }
        const std::uint64_t start = m_bufStart > kChunk ? m_bufStart - kChunk : 0;
        std::vector<char> chunk(static_cast<std::size_t>(m_bufStart - start));
        // Fewer bytes than asked for means the file no longer reaches the length taken at the
        // start.
        if (m_file.ReadAt(start, chunk.data(), chunk.size()) != chunk.size())
            throw CFileException(CFileException::endOfFile, 0, m_file.GetFilePath());
        m_buf.insert(m_buf.begin(), chunk.begin(), chunk.end());
        m_bufStart = start;
    }
    // Comes before the length test, so an overlong torn line is reported as Torn, with text left
    // empty.
    if (torn)
        return Line::Torn;
    return tooLong ? Line::TooLong : Line::Text;
}

}  // namespace engine
