// Folders on Win32: each listed through a handle opened on it, whose
// listing gives every entry's file index beside its name, and the volume and
// file index of every folder read so far kept, so that one met again (a link
// or junction back up the tree) is not read twice; a folder reached through a
// link whose identity cannot be had is not read at all.
#include "platform/files/Directory.h"
#include "platform/files/FolderListing.h"
#include "platform/files/win32/Win32ErrorCause.h"
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"

namespace platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The identity CFile takes of a file it opens.
CFileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    CFileIdentity identity;
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return identity;
}

// A symbolic link or junction is a name surrogate; other reparse points (a
// cloud provider's folders) are folders of their own. Wine shows the Unix
// symbolic links it maps as reparse points with no tag, which no Windows
// file system gives.
bool IsLinkAttributes(DWORD attributes, DWORD tag)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (tag == 0 || IsReparseTagNameSurrogate(tag));
}

}  // namespace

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
    HANDLE h = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    identity = IdentityOf(info);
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
    return IsLinkAttributes(found.dwFileAttributes, found.dwReserved0);
}

namespace listing {

namespace {

// Entries come in blocks of this size (a share's server takes no more at once).
constexpr DWORD kBlock = 64 * 1024;

std::wstring JoinWide(const std::wstring& folder, const wchar_t* name, std::size_t length)
{
    const wchar_t last = folder.back();
    return folder + (last == L'\\' || last == L'/' ? L"" : L"\\") + std::wstring(name, length);
}

// The entry named, if the walk takes it: a folder, or a JPEG file. A link is
// identified by what it leads to, as an open through it finds it (a dangling
// one is passed over); any other by the listing's own file index on the
// folder's volume.
void Take(const std::wstring& folder, const FILE_ID_BOTH_DIR_INFO& found, std::string&& name,
          const BY_HANDLE_FILE_INFORMATION* volume, std::vector<Entry>& entries)
{
    Entry taken;
    taken.link = IsLinkAttributes(found.FileAttributes, found.EaSize);  // a reparse point's tag is in EaSize
    taken.folder = (found.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!taken.folder && ((found.FileAttributes & FILE_ATTRIBUTE_DEVICE) || !IsJpegName(name)))
        return;
    if (taken.link) {
        const std::wstring wide = JoinWide(folder, found.FileName, found.FileNameLength / sizeof(wchar_t));
        HANDLE h = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return;
        BY_HANDLE_FILE_INFORMATION target{};
        const BOOL ok = GetFileInformationByHandle(h, &target);
        CloseHandle(h);
        if (!ok)
            return;
        taken.folder = (target.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        taken.identified = true;
        taken.identity = IdentityOf(target);
    } else if (volume) {
        taken.identified = true;
        taken.identity.volume = volume->dwVolumeSerialNumber;
        taken.identity.index = static_cast<std::uint64_t>(found.FileId.QuadPart);
    }
    if (!taken.folder && !IsJpegName(name))
        return;  // a folder's link that leads to a file
    taken.name = std::move(name);
    entries.push_back(std::move(taken));
}

}  // namespace

bool ReadFolder(const std::string& path, bool viaLink, const Entry* listed, FolderIds& seen, std::vector<Entry>& entries,
                CFileException& error, bool& swapped)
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
    // A folder listed as a folder is opened as its name is now, not through
    // it: a link put in its place since is opened itself, and told.
    const bool own = listed && !viaLink;
    const DWORD access = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    HANDLE h = CreateFileW(folder.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | (own ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return fail(GetLastError());
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (own && GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag)
        && (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(h);
        if (IsLinkAttributes(tag.FileAttributes, tag.ReparseTag)) {
            swapped = true;
            return true;
        }
        // A reparse point of another kind is read through, as any program
        // reads it; its identity below tells whether it is the one listed.
        h = CreateFileW(folder.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                        nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return fail(GetLastError());
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(h, &info) != FALSE;
    if (known) {
        const CFileIdentity identity = IdentityOf(info);
        // The path is looked up again: a folder on it swapped since it was
        // listed would lead out of the tree.
        if (listed && listed->identified && listed->identity != identity) {
            swapped = true;
            CloseHandle(h);
            return true;
        }
        if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            CloseHandle(h);
            return fail(ERROR_DIRECTORY);
        }
        if (!seen.insert({identity.volume, identity.index}).second) {
            CloseHandle(h);
            return true;
        }
    } else if (viaLink) {
        CloseHandle(h);
        return true;
    }

    // What is taken is identified as listed, so that the folder or file
    // opened later can be told from another put on its path since. A file
    // system whose listing numbers files otherwise than their opens do (the
    // folder's own "." entry tells) leaves them unidentified.
    bool numbered = known;
    const std::size_t before = entries.size();
    std::vector<std::uint64_t> block(kBlock / sizeof(std::uint64_t));  // aligned as the entries need
    std::string name;
    for (FILE_INFO_BY_HANDLE_CLASS query = FileIdBothDirectoryRestartInfo;; query = FileIdBothDirectoryInfo) {
        if (!GetFileInformationByHandleEx(h, query, block.data(), kBlock)) {
            const DWORD code = GetLastError();
            if (code == ERROR_NO_MORE_FILES || (query == FileIdBothDirectoryRestartInfo && code == ERROR_FILE_NOT_FOUND))
                break;
            CloseHandle(h);
            entries.resize(before);
            return fail(code);
        }
        const auto* at = reinterpret_cast<const unsigned char*>(block.data());
        for (;;) {
            const auto& found = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            const wchar_t* entry = found.FileName;
            const std::size_t length = found.FileNameLength / sizeof(wchar_t);
            if (length == 1 && entry[0] == L'.') {
                if (known && static_cast<std::uint64_t>(found.FileId.QuadPart) != IdentityOf(info).index)
                    numbered = false;
            } else if (!(length == 2 && entry[0] == L'.' && entry[1] == L'.')
                       && win32::Narrow(entry, length, name)) {  // else no UTF-8 name would open it
                Take(folder, found, std::move(name), known ? &info : nullptr, entries);
            }
            if (found.NextEntryOffset == 0)
                break;
            at += found.NextEntryOffset;
        }
    }
    CloseHandle(h);
    if (!numbered)
        for (std::size_t i = before; i < entries.size(); ++i)
            entries[i].identified = entries[i].identified && entries[i].link;
    return true;
}

}  // namespace listing

}  // namespace platform
