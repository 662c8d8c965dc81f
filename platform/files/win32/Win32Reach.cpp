// Each folder below the root, and the file, looked at itself rather than
// what it may point to (a reparse point opened as such); one whose reparse
// tag makes it a link or a junction ends the way there. The folders are
// looked at one after another, not held open, so a swap between two looks
// is caught only by the identity the open that follows must find.
#include "platform/files/Reach.h"
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"

namespace platform {

namespace {

enum class Look { Folder, File, Link, None };

Look LookAt(const std::wstring& wide, CFileIdentity& identity)
{
    HANDLE h = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Look::None;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(h, &info);
    // Only a reparse point that names another place is a link: an online-only
    // or deduplicated file is a reparse point too, and is the file itself.
    FILE_ATTRIBUTE_TAG_INFO tag{};
    const bool named = ok && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                       (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) ||
                        IsReparseTagNameSurrogate(tag.ReparseTag));
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    if (!ok)
        return Look::None;
    if (named)
        return Look::Link;
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Look::Folder;
    return type == FILE_TYPE_DISK ? Look::File : Look::None;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

Reach ReachUnder(const std::string& root, const std::string& path, CFileIdentity& identity)
{
    if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0)
        return Reach::None;
    std::size_t start = root.size();
    if (!IsSeparator(root.back()) && !IsSeparator(path[start]))
        return Reach::None;  // not below root: "C:\a\bc" under "C:\a\b"
    for (;;) {
        while (start < path.size() && IsSeparator(path[start]))
            ++start;
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        std::wstring wide;
        if (!win32::WidenLong(path.substr(0, end).c_str(), wide))
            return Reach::None;
        const Look look = LookAt(wide, identity);
        if (look == Look::Link)
            return Reach::Link;
        if (end >= path.size())
            return look == Look::File ? Reach::File : Reach::None;
        if (look != Look::Folder)
            return Reach::None;
        start = end;
    }
}

}  // namespace platform
