/*
 * Turns the open-file dialog's UTF-16 answer into UTF-8 bytes, telling one full path from a
 * directory with names by where the first name starts. The result is built aside and moved out
 * last, so a failure leaves the caller's answer and offset untouched.
 */
#include "platform/win32/Win32FileAnswer.h"
#include "platform/files/win32/Win32Text.h"

namespace platform::win32 {

namespace {

std::size_t Length(const wchar_t* text, std::size_t max)
{
    std::size_t n = 0;
    while (n < max && text[n] != L'\0')
        ++n;
    return n;
}

}  // namespace

bool NarrowFileAnswer(const wchar_t* wide, std::size_t capacity, std::size_t wideOffset, std::string& answer,
                      std::size_t* fileOffset)
{
    const std::size_t first = Length(wide, capacity);
    if (first == 0 || first == capacity || wideOffset == 0)
        return false;

    std::string out;
    std::string part;
    std::size_t offset = 0;
    // The first name lies inside the first string only for a single file: C:\a.txt has length 8
    // and offset 3, while C:\d followed by a name has length 4 and offset 5.
    if (wideOffset <= first) {
        // One file: a full path, the name inside it.
        std::string head;
        if (!Narrow(wide, wideOffset, head) || !Narrow(wide, first, out))
            return false;
        // Counted in bytes after conversion, since a non-ASCII folder is longer in UTF-8 than
        // wideOffset says.
        offset = head.size();
        out.push_back('\0');
    } else {
        // Several: the directory, then each name, then an empty string.
        if (!Narrow(wide, first, out))
            return false;
        out.push_back('\0');
        offset = out.size();
        std::size_t at = first + 1;
        while (at < capacity && wide[at] != L'\0') {
            const std::size_t n = Length(wide + at, capacity - at);
            if (at + n == capacity || !Narrow(wide + at, n, part))
                return false;
            out += part;
            out.push_back('\0');
            at += n + 1;
        }
    }
    out.push_back('\0');
    answer = std::move(out);
    *fileOffset = offset;
    return true;
}

}  // namespace platform::win32
