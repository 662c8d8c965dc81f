// A file that grows at its end only, for a run's journal: opened or created,
// written at its end, and brought to the disk on request. Every failure
// throws CFileException carrying the path.
#pragma once

#include "platform/files/FileException.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CAppendFile {
public:
    // Opens path for appending, creating it (readable and writable by its
    // owner only: it names the files of a run) when it does not exist.
    explicit CAppendFile(const char* path);
    ~CAppendFile();  // closes quietly

    CAppendFile(const CAppendFile&) = delete;
    CAppendFile& operator=(const CAppendFile&) = delete;

    // Whether the file is empty, or ends with a line end: a run stopped in
    // the middle of a line leaves neither.
    bool EndsAtLine() const { return m_endsAtLine; }
    // Writes all count bytes at the end of the file.
    void Append(const void* data, std::size_t count);
    // Its data on the disk.
    void Sync();

    const std::string& GetFilePath() const { return m_strFilePath; }

private:
    intptr_t m_hFile;
    std::string m_strFilePath;
    bool m_endsAtLine = true;
};
