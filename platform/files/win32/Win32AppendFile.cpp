// CAppendFile on Win32: FILE_APPEND_DATA, readers allowed beside it, and
// FlushFileBuffers for the disk.
#include "platform/files/AppendFile.h"
#include "platform/files/win32/Win32ErrorCause.h"
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"

namespace {

[[noreturn]] void Throw(DWORD error, const std::string& path)
{
    throw CFileException(platform::win32::CauseFromError(error), static_cast<long>(error), path);
}

HANDLE Handle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

// Opens the file, or creates it, and looks at its last byte so that m_endsAtLine is right before
// the first Append.
CAppendFile::CAppendFile(const char* path) : m_hFile(-1), m_strFilePath(path)
{
    std::wstring wide;
    if (!platform::win32::WidenLong(path, wide))
        Throw(ERROR_NO_UNICODE_TRANSLATION, m_strFilePath);
    // Read access is needed for that last byte. Sharing reads alone makes a second open for
    // writing fail while this one lasts.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        Throw(GetLastError(), m_strFilePath);
    m_hFile = reinterpret_cast<intptr_t>(h);
    if (GetFileType(h) != FILE_TYPE_DISK)
        Throw(ERROR_BAD_DEV_TYPE, m_strFilePath);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size))
        Throw(GetLastError(), m_strFilePath);
    // An empty file has no last byte to read. Otherwise the offset is size minus one, split into
    // two 32-bit halves: 5 bytes are read at 4, with a high half of 0.
    if (size.QuadPart > 0) {
        OVERLAPPED at = {};
        const std::uint64_t last = static_cast<std::uint64_t>(size.QuadPart) - 1;
        at.Offset = static_cast<DWORD>(last);
        at.OffsetHigh = static_cast<DWORD>(last >> 32);
        char c = 0;
        DWORD n = 0;
        if (!ReadFile(h, &c, 1, &n, &at))
            Throw(GetLastError(), m_strFilePath);
        m_endsAtLine = n == 1 && c == '\n';
    }
}

CAppendFile::~CAppendFile()
{
    if (m_hFile != -1)
        CloseHandle(Handle(m_hFile));
}

void CAppendFile::Append(const void* data, std::size_t count)
{
    const char* p = static_cast<const char*>(data);
    while (count > 0) {
        // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB; 2.5 GiB
        // takes three writes if each is complete.
        const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
        // Offset 0xFFFFFFFF:0xFFFFFFFF writes at the end of the file.
        OVERLAPPED at = {};
        at.Offset = 0xFFFFFFFF;
        at.OffsetHigh = 0xFFFFFFFF;
        DWORD n = 0;
        if (!WriteFile(Handle(m_hFile), p, chunk, &n, &at))
            Throw(GetLastError(), m_strFilePath);
        // A write that succeeds with no bytes would repeat this loop forever, so it is reported as
        // a full disk.
        if (n == 0)
            Throw(ERROR_DISK_FULL, m_strFilePath);
        p += n;
        count -= n;
    }
    // p has moved only if something was written, so p[-1] is the last byte of data; an empty
    // append leaves the flag as it was.
    if (static_cast<const char*>(data) != p)
        m_endsAtLine = p[-1] == '\n';
}

// Append returns once the system has the bytes; this waits until they are flushed to the disk.
void CAppendFile::Sync()
{
    if (!FlushFileBuffers(Handle(m_hFile)))
        Throw(GetLastError(), m_strFilePath);
}
