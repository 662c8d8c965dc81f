#include "engine/JsonText.h"

#include <cstdint>

namespace engine {

// i must lie inside text: at its very end the terminating null would count as a sequence of one.
std::size_t Utf8Length(const std::string& text, std::size_t i)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = at(i);
    if (c < 0x80)
        return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    // C0 and C1 are left out, as they could only start overlong forms of characters below 0x80.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // E0 A0 80 is U+0800, the first character that needs three bytes; ED 9F BF is U+D7FF, the
        // last before the surrogates.
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off by the end gives 0 before its missing
    // bytes are looked at.
    if (i + n > text.size() || at(i + 1) < lo || at(i + 1) > hi)
        return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF)
            return 0;
    return n;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ReadHex4(const char* text, std::size_t n, std::size_t at, std::uint32_t& value)
{
    // Needs at <= n, or the unsigned difference would wrap; both calls keep to that.
    if (n - at < 4)
        return false;
    value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const int d = HexDigit(text[at + k]);
        if (d < 0)
            return false;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return true;
}

// U+00E9 takes two bytes: 0xC0 | 3 is C3 and 0x80 | 0x29 is A9.
void AppendUtf8(std::uint32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string JsonString(const std::string& bytes)
{
    std::string out;
    AppendJsonString(out, bytes);
    return out;
}

void AppendJsonString(std::string& out, const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    const auto escaped = [&](const char* prefix, unsigned char c) {
        out += prefix;
        out += digits[c >> 4];
        out += digits[c & 0xF];
    };
    out += '"';
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = Utf8Length(bytes, i);
        if (n == 0) {
            escaped("\\udc", c);
            ++i;
            continue;
        }
        // In a longer sequence c is the lead byte, which matches no case, so the default copies
        // all n bytes.
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20)
                escaped("\\u00", c);
            else
                out.append(bytes, i, n);
        }
        i += n;
    }
    out += '"';
}

// at moves only on success; after a failure out may hold the part read so far.
bool ReadJsonString(const char* text, std::size_t n, std::size_t& at, std::string& out)
{
    out.clear();
    std::size_t i = at;
    if (i >= n || text[i] != '"')
        return false;
    ++i;
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"') {
            at = i + 1;
            return true;
        }
        if (c < 0x20)
            return false;
        if (c != '\\') {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (++i >= n)
            return false;
        const char e = text[i++];
        switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            std::uint32_t u = 0;
            if (!ReadHex4(text, n, i, u))
                return false;
            i += 4;
            if (u >= 0xD800 && u <= 0xDBFF) {
                // A pair gives one character beyond the first plane.
                std::uint32_t low = 0;
                // The second half takes six characters: backslash, u and four digits. A high
                // surrogate without its low one is malformed.
                if (n - i < 6 || text[i] != '\\' || text[i + 1] != 'u' || !ReadHex4(text, n, i + 2, low)
                    || low < 0xDC00 || low > 0xDFFF)
                    return false;
                i += 6;
                AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), out);
            } else if (u >= 0xDC80 && u <= 0xDCFF) {
                out += static_cast<char>(u - 0xDC00);  // a byte that is not UTF-8
            } else if (u >= 0xDC00 && u <= 0xDFFF) {
                // The writer makes no such escape: a byte below 0x80 is never sent as a surrogate.
                return false;
            } else {
                AppendUtf8(u, out);
            }
            break;
        }
        default:
            return false;
        }
    }
    // The text ended before a closing quote.
    return false;
}

}  // namespace engine
