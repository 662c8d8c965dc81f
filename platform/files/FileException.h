// The file layer's exception: raised by every failing CFile operation and
// reported by the dialog framework around the event that caused it.
#pragma once

#include <string>

class CFileException {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
        // Not a system error: the file is not as it was measured (replaced,
        // cut, lengthened, rewritten) and nothing was written into it.
        changedSinceMeasured = 15,
        // Not a system error: the path names a pipe, a device or a socket,
        // which the open refused without reading it.
        notRegularFile = 16,
        // Not a system error: a file a folder gave is now reached through a
        // link from that folder, which is never followed.
        reachedThroughLink = 17,
    };

    CFileException(int cause, long osError, std::string fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

    int m_cause;
    long m_lOsError;
    std::string m_strFileName;  // empty when the failing operation carries no name
};

// Raised when a block for file data cannot be obtained.
#include <new>
class CMemoryException : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "out of memory"; }
};
