// Folders on Win32: FindFirstFileW over one folder at a time, and the volume
// and file index of every folder read so far kept, so that one met again (a
// link or junction back up the tree) is not read twice; a folder reached
// through a link whose identity cannot be had is not read at all.
#include "platform/files/Directory.h"
#include "platform/files/FolderListing.h"
#include "platform/files/win32/Win32ErrorCause.h"
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"

namespace platform {

PathKind GetPathKind(const std::string& path)
{
    std::wstring wide;
    if (path.empty() || !win32::WidenLong(path.c_str(), wide))
        return PathKind::Missing;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return PathKind::Folder;
    return (attributes & FILE_ATTRIBUTE_DEVICE) ? PathKind::Other : PathKind::File;
}

bool GetPathIdentity(const std::string& path, CFileIdentity& identity)
{
    std::wstring wide;
    if (path.empty() || !win32::WidenLong(path.c_str(), wide))
        return false;
    // Attributes only: no sharing check, so that it never stands in the way
    // of a job's exclusive open of the same file, and no data recalled.
    HANDLE h = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return ok != FALSE;
}

bool IsLink(const std::string& path)
{
    std::wstring wide;
    if (path.empty() || !win32::WidenLong(path.c_str(), wide))
        return false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(found.dwReserved0);
}

namespace listing {

namespace {

bool IdOf(const std::wstring& folder, std::pair<std::uint64_t, std::uint64_t>& id)
{
    HANDLE h = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    id = {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return ok != FALSE;
}

}  // namespace

bool ReadFolder(const std::string& path, bool viaLink, const Entry*, FolderIds& seen, std::vector<Entry>& entries,
                CFileException& error, bool&)
{
    auto fail = [&error](DWORD code) {
        error.m_cause = win32::CauseFromError(code);
        error.m_lOsError = static_cast<long>(code);
        return false;
    };
    // The long form for the system's calls: the walk names the entries in
    // the path's own form.
    std::wstring folder;
    if (path.empty() || !win32::WidenLong(path.c_str(), folder) || folder.empty())
        return fail(ERROR_NO_UNICODE_TRANSLATION);
    std::pair<std::uint64_t, std::uint64_t> id;
    if (IdOf(folder, id)) {
        if (!seen.insert(id).second)
            return true;
    } else if (viaLink) {
        return true;
    }

    const wchar_t last = folder.back();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + (last == L'\\' || last == L'/' ? L"*" : L"\\*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return fail(GetLastError());
    std::string name;
    do {
        const wchar_t* entry = found.cFileName;
        if (entry[0] == L'.' && (entry[1] == L'\0' || (entry[1] == L'.' && entry[2] == L'\0')))
            continue;
        if (!win32::Narrow(entry, wcslen(entry), name))
            continue;  // no UTF-8 name would open it
        // A symbolic link or junction is a name surrogate; other reparse
        // points (a cloud provider's folders) are folders of their own.
        const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                          && IsReparseTagNameSurrogate(found.dwReserved0);
        Entry taken;
        taken.name = name;
        taken.link = link;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            taken.folder = true;
            entries.push_back(std::move(taken));
        } else if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) && IsJpegName(name)) {
            entries.push_back(std::move(taken));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

}  // namespace listing

}  // namespace platform
