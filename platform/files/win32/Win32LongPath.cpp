/*
 * Turns a path into the prefixed long form by making it absolute, then choosing the prefix by its
 * shape. WidenLong converts from UTF-8 first and hands the result to LongForm, which falls back to
 * its input when no prefix fits.
 */
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"

namespace platform::win32 {

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

}  // namespace

std::wstring LongForm(const std::wstring& path)
{
    if (path.empty() || StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\"))
        return path;
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size())
        return path;
    // The first call counted the NUL and the second does not: "C:\a" gives 5, then 4. Cutting to n
    // drops the NUL, which would otherwise end up inside the result.
    full.resize(n);
    const bool drive = full.size() >= 3 && full[1] == L':' && full[2] == L'\\'
                       && ((full[0] >= L'A' && full[0] <= L'Z') || (full[0] >= L'a' && full[0] <= L'z'));
    if (drive)
        return L"\\\\?\\" + full;
    const bool share = full.size() > 2 && StartsWith(full, L"\\\\") && full[2] != L'?' && full[2] != L'.';
    if (share)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return path;
}

bool WidenLong(const char* path, std::wstring& out)
{
    if (!Widen(path, out))
        return false;
    out = LongForm(out);
    return true;
}

}  // namespace platform::win32
