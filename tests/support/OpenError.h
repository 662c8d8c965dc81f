// What opening a file throws, for the file layers' tests.
#pragma once

#include "platform/files/File.h"

#include <string>

// The exception an open throws, or cause -1 when it opens.
inline CFileException OpenError(const std::string& path, unsigned flags)
{
    try {
        CFile file(path.c_str(), flags);
    } catch (const CFileException& e) {
        return e;
    }
    return CFileException(-1, 0, "");
}
