// Binary file access as the commands need it: exclusive open of an existing
// file for reading (flags 0) or reading and writing (flags 2), length,
// identity, positioned read, in-place overwrite, close. Every failure throws
// CFileException.
#pragma once

#include "platform/files/FileException.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// What makes a file the same file whatever its name: device and inode on
// POSIX, volume serial number and file index on Windows.
struct CFileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    bool operator==(const CFileIdentity& o) const { return volume == o.volume && index == o.index; }
    bool operator!=(const CFileIdentity& o) const { return !(*this == o); }
};

class CFile {
public:
    enum OpenFlags : unsigned { modeRead = 0x0000, modeReadWrite = 0x0002 };

    // Opens at once; throws CFileException carrying the path as given.
    CFile(const char* path, unsigned flags);
    ~CFile();  // closes quietly if still open

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    std::uint64_t GetLength() const;
    CFileIdentity GetIdentity() const;
    // Reads up to count bytes at offset; returns how many were delivered
    // (fewer at the end of the file).
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
    // Replaces count bytes at offset, in place: they must lie inside the file,
    // which is never lengthened or shortened (cause endOfFile otherwise). A
    // write that fails or falls short first puts back the bytes it had already
    // written, so the range holds either all its old bytes or all the new ones
    // when the error (with the full path) is raised.
    void Overwrite(std::uint64_t offset, const void* data, std::size_t count);
    void Close();

    const std::string& GetFilePath() const { return m_strFilePath; }

private:
    intptr_t m_hFile;           // backend handle; -1 when closed
    std::string m_strFilePath;  // full path, for write failures
};

namespace platform {

// Test seam: runs before every CFile open with its path and flags, so that a
// test can change a file between two opens. Not set in the program.
using BeforeOpenHook = std::function<void(const char* path, unsigned flags)>;
void SetBeforeOpenHook(BeforeOpenHook hook);
void RunBeforeOpenHook(const char* path, unsigned flags);  // for the backends

}  // namespace platform
