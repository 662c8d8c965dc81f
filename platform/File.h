// Binary file access as the commands need it: exclusive open of an existing
// file for reading (flags 0) or reading and writing (flags 2), length, seek,
// read, write, close. Every failure throws CFileException.
#pragma once

#include "platform/FileException.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CFile {
public:
    enum OpenFlags : unsigned { modeRead = 0x0000, modeReadWrite = 0x0002 };

    // Opens at once; throws CFileException carrying the path as given.
    CFile(const char* path, unsigned flags);
    ~CFile();  // closes quietly if still open

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    std::uint64_t GetLength() const;
    void SeekToBegin(std::uint64_t offset);  // position from the start of the file
    // Reads up to count bytes; returns how many were delivered (fewer at end of file).
    std::size_t Read(void* buffer, std::size_t count);
    // Writes all count bytes; a short write is cause diskFull with the full path.
    void Write(const void* buffer, std::size_t count);
    void Close();

    const std::string& GetFilePath() const { return m_strFilePath; }

private:
    intptr_t m_hFile;           // backend handle; -1 when closed
    std::string m_strFilePath;  // full path, for write failures
};
