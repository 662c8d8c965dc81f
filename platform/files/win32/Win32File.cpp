// CFile on Win32. Files are opened with CreateFileW and share mode 0, so the
// platform itself refuses a second opener (sharing violation), a read-only
// file or medium, and the rest; the error codes map to the causes below.
#include "platform/files/File.h"
#include "platform/files/Paths.h"
#include "platform/files/win32/Win32ErrorCause.h"
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"

#include <cstdint>

namespace platform::win32 {

// Many codes fold into one cause, and a code not listed becomes genericException, so the cause
// alone cannot give the code back; Throw therefore passes on both. Some entries serve the throws
// below: ERROR_INVALID_HANDLE, used for a closed CFile, reads as fileNotFound, and
// ERROR_HANDLE_EOF, used for a range outside the file, as endOfFile.
int CauseFromError(unsigned long error)
{
    switch (error) {
    case NO_ERROR:
        return CFileException::none;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_HANDLE:
    case ERROR_NO_MORE_FILES:
    case ERROR_DISK_CHANGE:
        return CFileException::fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_WRONG_DISK:
    case ERROR_DUP_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NET_NAME:
    case ERROR_SHARING_PAUSED:
    case ERROR_ALREADY_ASSIGNED:
    case ERROR_BUFFER_OVERFLOW:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_LEVEL:
    case ERROR_NO_VOLUME_LABEL:
    case ERROR_DIR_NOT_ROOT:
    case ERROR_LABEL_TOO_LONG:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_META_EXPANSION_TOO_LONG:
    case ERROR_DIRECTORY:
    case ERROR_NO_UNICODE_TRANSLATION:
        return CFileException::badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_SHARING_BUFFER_EXCEEDED:
    case ERROR_TOO_MANY_NAMES:
    case ERROR_NO_MORE_SEARCH_HANDLES:
        return CFileException::tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_ACCESS:
    case ERROR_WRITE_PROTECT:
    case ERROR_WRITE_FAULT:
    case ERROR_NETWORK_BUSY:
    case ERROR_BAD_NET_RESP:
    case ERROR_NETNAME_DELETED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_REQ_NOT_ACCEP:
    case ERROR_FILE_EXISTS:
    case ERROR_CANNOT_MAKE:
    case ERROR_INVALID_PASSWORD:
    case ERROR_BUSY:
    case ERROR_ALREADY_EXISTS:
    case ERROR_SWAPERROR:
        return CFileException::accessDenied;
    case ERROR_BAD_FORMAT:
    case ERROR_NOT_DOS_DISK:
    case ERROR_BAD_REM_ADAP:
    case ERROR_BAD_DEV_TYPE:
    case ERROR_INVALID_TARGET_HANDLE:
    case ERROR_INVALID_ORDINAL:
    case ERROR_INVALID_EXE_SIGNATURE:
    case ERROR_BAD_EXE_FORMAT:
        return CFileException::invalidFile;
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_DIR_NOT_EMPTY:
        return CFileException::removeCurrentDir;
    case ERROR_NO_SPOOL_SPACE:
        return CFileException::directoryFull;
    case ERROR_BAD_LENGTH:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE:
        return CFileException::badSeek;
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
    case ERROR_BAD_COMMAND:
    case ERROR_CRC:
    case ERROR_ADAP_HDW_ERR:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NET_WRITE_FAULT:
    case ERROR_INVALID_CATEGORY:
    case ERROR_OPERATION_ABORTED:
    case ERROR_IO_INCOMPLETE:
    case ERROR_IO_PENDING:
        return CFileException::hardIO;
    case ERROR_SHARING_VIOLATION:
        return CFileException::sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
    case ERROR_LOCK_FAILED:
        return CFileException::lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return CFileException::diskFull;
    case ERROR_HANDLE_EOF:
        return CFileException::endOfFile;
    default:
        return CFileException::genericException;
    }
}

}  // namespace platform::win32

namespace {

using platform::win32::CauseFromError;

[[noreturn]] void Throw(DWORD error, const std::string& name)
{
    throw CFileException(CauseFromError(error), static_cast<long>(error), name);
}

// Must run straight after the failed call, since another Win32 call in between, CloseHandle
// included, may replace the thread's last error.
[[noreturn]] void ThrowLast(const std::string& name) { Throw(GetLastError(), name); }

HANDLE Handle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

constexpr intptr_t kClosed = -1;  // the value of INVALID_HANDLE_VALUE

// FILETIME counts 100 ns steps from 1601; the status counts nanoseconds from 1970.
constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;

// Splits a 64-bit offset into the two halves OVERLAPPED holds: 0x100000005 gives Offset 5 and
// OffsetHigh 1. The other fields stay zero, so no event is attached.
OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// Writes count bytes at offset; returns how many were written and, when that
// is fewer, the error in error.
std::size_t WriteAt(HANDLE h, std::uint64_t offset, const unsigned char* in, std::size_t count,
                    DWORD& error)
{
    std::size_t done = 0;
    error = NO_ERROR;
    while (done < count) {
        // WriteFile takes a 32-bit count, so a large block goes in pieces of at most 1 GiB: 2.5
        // GiB takes writes of 1, 1 and 0.5 GiB when none falls short.
        const DWORD chunk = static_cast<DWORD>(count - done < (1u << 30) ? count - done : (1u << 30));
        // The handle is opened without FILE_FLAG_OVERLAPPED, so the call waits for the transfer,
        // and this offset, not the file pointer, sets where it starts. After a short write the
        // next one goes on at offset + done.
        OVERLAPPED at = At(offset + done);
        DWORD n = 0;
        if (!WriteFile(h, in + done, chunk, &n, &at)) {
            error = GetLastError();
            break;
        }
        // A write that succeeds with no bytes could repeat forever, so it ends the loop and is
        // reported as a full disk.
        if (n == 0) {
            error = ERROR_DISK_FULL;
            break;
        }
        done += n;
    }
    return done;
}

}  // namespace

// Opens an existing file only; a missing one throws. Until m_hFile is set, each failure path must
// close h itself, because a constructor that throws does not run the destructor. Errors thrown
// here carry path as given, those of the other methods m_strFilePath.
CFile::CFile(const char* path, unsigned flags) : m_hFile(kClosed), m_strFilePath(platform::FullPath(path))
{
    platform::RunBeforeOpenHook(path, flags);
    std::wstring wide;
    if (!platform::win32::WidenLong(path, wide))
        Throw(ERROR_NO_UNICODE_TRANSLATION, path);
    const DWORD access = (flags & modeReadWrite) ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ;
    // Share mode 0: nobody else may open the file while this handle is open.
    HANDLE h = CreateFileW(wide.c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        ThrowLast(path);
    // A device (CON, a pipe, a port) could block a read or never end: only
    // files on a disk are opened, as on the other platforms.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        // The cause below is named directly because CauseFromError would turn ERROR_BAD_DEV_TYPE
        // into invalidFile.
        CloseHandle(h);
        throw CFileException(CFileException::notRegularFile, static_cast<long>(ERROR_BAD_DEV_TYPE), path);
    }
    // Length, identity and time in the one query.
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) {
        // Saved first, as CloseHandle may overwrite the last error.
        const DWORD error = GetLastError();
        CloseHandle(h);
        Throw(error, path);
    }
    m_hFile = reinterpret_cast<intptr_t>(h);
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301. The cast must precede
    // the shift, since a 32-bit value cannot be shifted by 32.
    m_status.length = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    m_status.identity.volume = info.dwVolumeSerialNumber;
    m_status.identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
    // Ticks equal to the constant give 0, the start of 1970; one second later is 10,000,000 ticks
    // more and gives 1,000,000,000. Earlier times come out negative.
    m_status.modified = (ticks - kTicksFrom1601To1970) * 100;
}

// A failed close goes unreported here, as a destructor must not throw; Close reports it.
CFile::~CFile()
{
    if (m_hFile != kClosed)
        CloseHandle(Handle(m_hFile));
}

std::uint64_t CFile::GetLength() const
{
    if (m_hFile == kClosed)
        Throw(ERROR_INVALID_HANDLE, m_strFilePath);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(Handle(m_hFile), &size))
        ThrowLast(m_strFilePath);
    return static_cast<std::uint64_t>(size.QuadPart);
}

// Reads until count bytes are in or the file ends, so a short count means the end was reached;
// other failures throw. With 100 bytes in the file, 20 asked for at offset 90 return 10.
std::size_t CFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count)
{
    if (m_hFile == kClosed)
        Throw(ERROR_INVALID_HANDLE, m_strFilePath);
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const DWORD chunk = static_cast<DWORD>(count - done < (1u << 30) ? count - done : (1u << 30));
        OVERLAPPED at = At(offset + done);
        DWORD n = 0;
        if (!ReadFile(Handle(m_hFile), out + done, chunk, &n, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;  // at or past the end: the caller sees the short count
            ThrowLast(m_strFilePath);
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void CFile::Overwrite(std::uint64_t offset, const void* data, std::size_t count)
{
    if (m_hFile == kClosed)
        Throw(ERROR_INVALID_HANDLE, m_strFilePath);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(Handle(m_hFile), &size))
        ThrowLast(m_strFilePath);
    const auto length = static_cast<std::uint64_t>(size.QuadPart);
    // Compared by subtraction because offset + count could overflow. In a file of 100 bytes,
    // offset 90 with count 20 fails, as 20 > 10, while offset 100 with count 0 passes. An
    // overwrite thus never makes the file longer.
    if (offset > length || count > length - offset)
        Throw(ERROR_HANDLE_EOF, m_strFilePath);

    // What is there now is what a failed write must leave.
    std::string old(count, '\0');
    if (ReadAt(offset, old.data(), count) != count)
        Throw(ERROR_HANDLE_EOF, m_strFilePath);
    Replace(offset, data, old.data(), count);
}

// old must hold the count bytes now at offset, since a failed write is undone from it. Overwrite
// reads them itself; a direct caller has to supply them. The range is checked against the length
// in m_status.
void CFile::Replace(std::uint64_t offset, const void* data, const void* old, std::size_t count)
{
    if (m_hFile == kClosed)
        Throw(ERROR_INVALID_HANDLE, m_strFilePath);
    if (offset > m_status.length || count > m_status.length - offset)
        Throw(ERROR_HANDLE_EOF, m_strFilePath);
    DWORD error = NO_ERROR;
    const std::size_t done =
        WriteAt(Handle(m_hFile), offset, static_cast<const unsigned char*>(data), count, error);
    if (done == count)
        return;
    // Those bytes went to places that already hold data, so putting them back
    // needs no new space; should it fail all the same, the first error stands.
    DWORD ignored = NO_ERROR;
    // Only the first done bytes were changed, so only those are restored.
    WriteAt(Handle(m_hFile), offset, static_cast<const unsigned char*>(old), done, ignored);
    Throw(error, m_strFilePath);
}

// Reverses the conversion in QueryStatus. The division drops what is finer than one tick: 250 ns
// past 1970 becomes 2 ticks, which stand for 200 ns. The two null arguments leave the creation and
// access times as they are.
void CFile::SetModified(std::int64_t modified)
{
    if (m_hFile == kClosed)
        Throw(ERROR_INVALID_HANDLE, m_strFilePath);
    const auto ticks = static_cast<std::uint64_t>(modified / 100 + kTicksFrom1601To1970);
    FILETIME written;
    written.dwLowDateTime = static_cast<DWORD>(ticks);
    written.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    if (!SetFileTime(Handle(m_hFile), nullptr, nullptr, &written))
        ThrowLast(m_strFilePath);
}

// Share mode 0 already keeps every other opener out while the handle is open.
bool CFile::HoldAgainstWriters() { return m_hFile != kClosed; }

// Nothing to release: the exclusion belongs to the handle and lasts until that is closed.
void CFile::LetWritersIn() {}

// Takes a fresh reading and leaves m_status alone, which keeps what the constructor saw.
CFileStatus CFile::QueryStatus() const
{
    if (m_hFile == kClosed)
        Throw(ERROR_INVALID_HANDLE, m_strFilePath);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(Handle(m_hFile), &info))
        ThrowLast(m_strFilePath);
    CFileStatus status;
    status.length = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.identity.volume = info.dwVolumeSerialNumber;
    status.identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
    status.modified = (ticks - kTicksFrom1601To1970) * 100;
    return status;
}

// Sets the end of file by value, without first moving the file pointer there as SetEndOfFile would
// need.
void CFile::CutTo(std::uint64_t length)
{
    if (m_hFile == kClosed)
        Throw(ERROR_INVALID_HANDLE, m_strFilePath);
    FILE_END_OF_FILE_INFO end;
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    if (!SetFileInformationByHandle(Handle(m_hFile), FileEndOfFileInfo, &end, sizeof end))
        ThrowLast(m_strFilePath);
}

void CFile::Close()
{
    if (m_hFile == kClosed)
        return;
    HANDLE h = Handle(m_hFile);
    // Cleared before CloseHandle, so that if the close fails and throws, the destructor does not
    // close the same handle value again.
    m_hFile = kClosed;
    if (!CloseHandle(h))
        ThrowLast(m_strFilePath);
}

// The share mode ends with the handle, before CloseHandle returns.
void CFile::CloseForReopen() { Close(); }
