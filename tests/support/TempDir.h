// A private temporary folder, removed with everything in it.
#pragma once

#include "support/TiffBuilder.h"

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // Writes bytes to name inside the folder (its folders made as needed) and
    // returns the full path.
    std::string Write(const std::string& name, const Bytes& bytes) const;

private:
    std::string m_path;
};

// Whole files, and folders with every folder above them, at paths of any
// length the system takes (on Windows through the long form).
Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
void MakeFolders(const std::string& path);
