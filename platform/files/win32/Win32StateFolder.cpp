// The state folder on Windows: %LOCALAPPDATA%\Quorvale (the known folder
// Local AppData when the variable is not set).
#include "platform/files/StateFolder.h"
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"

#include <shlobj.h>

namespace platform {

namespace {

// Gives an empty string when neither the variable nor the known folder yields a path.
std::wstring LocalAppData()
{
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
    // The count includes the NUL, so 1 means set but empty, which falls through to the known
    // folder just as an unset variable does.
    if (n > 1) {
        std::wstring value(n, L'\0');
        const DWORD got = GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), n);
        if (got > 0 && got < n) {
            value.resize(got);
            return value;
        }
    }
    PWSTR known = nullptr;
    std::wstring value;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)) && known)
        value = known;
    // Has to be freed whether or not the call succeeded; null is accepted.
    CoTaskMemFree(known);
    return value;
}

}  // namespace

std::string JournalFolder(bool bCreate)
{
    std::wstring base = LocalAppData();
    // Trailing separators go so that the join adds exactly one: "C:\Data\" and "C:\Data" both give
    // "C:\Data\Quorvale".
    while (!base.empty() && (base.back() == L'\\' || base.back() == L'/'))
        base.pop_back();
    if (base.empty())
        return std::string();
    const std::wstring folder = base + L"\\Quorvale";
    // The base folder is the system's; only ours is made.
    if (bCreate && !CreateDirectoryW(win32::LongForm(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return std::string();
    // ERROR_ALREADY_EXISTS also comes back when a file has that name, so it takes this check to
    // tell that a folder is there.
    const DWORD attributes = GetFileAttributesW(win32::LongForm(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::string();
    std::string out;
    return win32::Narrow(folder.c_str(), folder.size(), out) ? out : std::string();
}

// The names come without the folder in front and can include subfolders, "." and "..". A folder
// that cannot be searched gives an empty list, and a name that is not valid UTF-16 is left out.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::wstring wide;
    if (!win32::WidenLong((folder + "\\*").c_str(), wide))
        return names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(wide.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name;
        if (win32::Narrow(found.cFileName, wcslen(found.cFileName), name))
            names.push_back(std::move(name));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

bool PathExists(const std::string& path)
{
    std::wstring wide;
    if (!win32::WidenLong(path.c_str(), wide))
        return true;  // a name that cannot be had is not free
    // Only ERROR_FILE_NOT_FOUND counts as free; a missing parent folder (ERROR_PATH_NOT_FOUND) or
    // refused access gives true.
    return GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES
           || GetLastError() != ERROR_FILE_NOT_FOUND;
}

bool RemoveFilePath(const std::string& path)
{
    std::wstring wide;
    return win32::WidenLong(path.c_str(), wide) && DeleteFileW(wide.c_str());
}

std::string HostName()
{
    wchar_t name[256] = {};
    DWORD n = sizeof name / sizeof name[0];
    if (!GetComputerNameExW(ComputerNameDnsHostname, name, &n))
        return std::string();
    return win32::Narrow(name, static_cast<int>(n));
}

}  // namespace platform
