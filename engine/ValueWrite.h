// The one verified write of value fields, which the correction and undo
// both take: what is checked is read from the open file first, and the
// values are written only where it holds what was expected, each whole.
#pragma once

#include "engine/Journal.h"
#include "platform/files/File.h"

#include <cstdint>

namespace engine {

struct ValueEdit {
    // The bytes that must be there: a correction checks the whole 12-byte
    // entry as measured, undo the value field itself.
    std::uint64_t checkAt = 0;
    unsigned char expected[12] = {};
    unsigned checkLength = 0;
    // The value field and its new bytes; inside the checked bytes.
    std::uint64_t at = 0;
    unsigned char value[4] = {};
    unsigned n = 0;
};

// Writes count (1 or 2) edits into file (path as the caller named it, for
// errors), opened for writing and found to be the file meant. Throws CFileException (cause 11) when a checked range
// holds anything else, before anything is written. With a journal, the
// file's record (its status as the open found it, each value's old and new
// bytes) is on the disk before the first value is written. Edits in one
// block go in one write; else the first, then the second, and the first is
// put back when the second fails.
void ReplaceValues(CFile& file, const char* path, const ValueEdit* edits, unsigned count, WriteAhead* journal);

}  // namespace engine
