// Texts are UTF-8 inside the program; the Win32 calls take UTF-16. These two
// conversions are the only crossing between the two.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace platform::win32 {

// False when text is not valid UTF-8 (nothing is guessed for such a name).
inline bool Widen(const char* text, std::wstring& out)
{
    out.clear();
    if (!*text)
        return true;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (n <= 0)
        return false;
    out.resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n) - 1);  // drop the NUL the count included
    return true;
}

inline std::wstring Widen(const char* text)
{
    std::wstring out;
    Widen(text, out);
    return out;
}

// False when text is not valid UTF-16: a lone surrogate would become U+FFFD
// and could name another file.
inline bool Narrow(const wchar_t* text, std::size_t length, std::string& out)
{
    out.clear();
    if (length == 0)
        return true;
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(length), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0)
        return false;
    out.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(length), out.data(), n, nullptr,
                        nullptr);
    return true;
}

inline std::string Narrow(const wchar_t* text, int length = -1)
{
    if (length == 0 || (length < 0 && !*text))
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    if (length < 0)
        out.resize(static_cast<std::size_t>(n) - 1);
    return out;
}

}  // namespace platform::win32
