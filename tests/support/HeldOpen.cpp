/*
 * Opens the file for reading in the constructor and keeps it held until the destructor, with ok()
 * telling whether the hold was obtained.
 */
#include "support/HeldOpen.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <filesystem>

HeldOpen::HeldOpen(const std::string& path)
{
    const std::wstring wide = std::filesystem::u8path(path).wstring();
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_ok = h != INVALID_HANDLE_VALUE;
    m_handle = reinterpret_cast<std::intptr_t>(h);
}

HeldOpen::~HeldOpen()
{
    if (m_ok)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

HeldOpen::HeldOpen(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    m_handle = fd;
    m_ok = fd >= 0 && flock(fd, LOCK_SH) == 0;
}

HeldOpen::~HeldOpen()
{
    // Goes by the descriptor, not m_ok: a file that opened but could not be locked must still be
    // closed. Closing also drops the lock.
    if (m_handle >= 0)
        close(static_cast<int>(m_handle));
}
#endif
