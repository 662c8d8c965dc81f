#include "platform/win32/Win32FileAnswer.h"
#include "platform/win32/Win32Text.h"

#include <cstring>
#include <string>
#include <vector>

namespace platform::win32 {

namespace {

// One string's UTF-8 form; false for invalid UTF-16 (a lone surrogate would
// otherwise become U+FFFD and name another file).
bool ToUtf8(const wchar_t* text, std::size_t length, std::string& out)
{
    out.clear();
    if (length == 0)
        return true;
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(length),
                                      nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return false;
    out.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(length), out.data(), n,
                        nullptr, nullptr);
    return true;
}

std::size_t Length(const wchar_t* text, std::size_t max)
{
    std::size_t n = 0;
    while (n < max && text[n] != L'\0')
        ++n;
    return n;
}

}  // namespace

bool NarrowFileAnswer(const wchar_t* wide, std::size_t capacity, std::size_t wideOffset, char* buffer,
                      std::size_t size, std::uint16_t* fileOffset)
{
    const std::size_t first = Length(wide, capacity);
    if (first == 0 || first == capacity || wideOffset == 0)
        return false;

    std::string out;
    std::string part;
    std::size_t offset = 0;
    if (wideOffset <= first) {
        // One file: a full path, the name inside it.
        std::string head;
        if (!ToUtf8(wide, wideOffset, head) || !ToUtf8(wide, first, out))
            return false;
        offset = head.size();
        out.push_back('\0');
    } else {
        // Several: the directory, then each name, then an empty string.
        if (!ToUtf8(wide, first, out))
            return false;
        out.push_back('\0');
        offset = out.size();
        std::size_t at = first + 1;
        while (at < capacity && wide[at] != L'\0') {
            const std::size_t n = Length(wide + at, capacity - at);
            if (at + n == capacity || !ToUtf8(wide + at, n, part))
                return false;
            out += part;
            out.push_back('\0');
            at += n + 1;
        }
    }
    out.push_back('\0');
    if (out.size() > size || offset > 0xFFFF)
        return false;
    std::memcpy(buffer, out.data(), out.size());
    *fileOffset = static_cast<std::uint16_t>(offset);
    return true;
}

}  // namespace platform::win32
