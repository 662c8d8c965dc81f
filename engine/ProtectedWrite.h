// Bytes put into a file in place, whole or not at all, while the file is
// held against other writers: the one way anything is written into a file.
// The correction writes its two values with it; putting values back works
// the same way.
#pragma once

#include "engine/Journal.h"
#include "platform/files/File.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One change: the bytes that must be at file offset at now (expected), and
// the bytes that replace part of them, from at + offset on.
struct FilePatch {
    std::uint64_t at = 0;
    std::vector<unsigned char> expected;
    std::size_t offset = 0;
    std::vector<unsigned char> bytes;  // offset + bytes.size() <= expected.size()
};

struct ProtectedWriteOptions {
    // Put the modification time the file was measured with back.
    bool keepModified = false;
    // Where the file could not be held against other writers: asked right
    // after the write, through the same open file, whether the file still
    // is what was worked on (its frame, its entries). False puts back what
    // was written.
    std::function<bool(CFile& file)> stillTheSame;
    // Called once every patch's expected bytes were found in place, before
    // the first byte goes in, and only then: the record of the write (a
    // journal), which must reach the disk first. Throwing keeps the file
    // unwritten.
    std::function<void()> beforeFirstWrite;
};

// What came of the write besides the bytes.
struct ProtectedWriteResult {
    bool held = false;       // the file was held against other writers during the write
    long modifiedError = 0;  // keepModified asked, and the time could not be set: the system's error (-1: unknown)
};

// Writes the patches into file, an open read-write file that must still be
// the file measured (identity, length and times as in measured), checked
// again once it is held. Every patch's expected bytes must be there; a
// patch's bytes go in whole; the patches all go in or none does (a failure
// puts back those already written). A file found not as measured, before
// or right after the write, gets nothing and raises changedSinceMeasured;
// the file is never lengthened: a file cut short by another program while
// unheld is cut back to where it was before the write. Throws
// CFileException.
ProtectedWriteResult WriteProtected(CFile& file, const CFileStatus& measured, const std::vector<FilePatch>& patches,
                                    const ProtectedWriteOptions& options);

// The journal's record of writing patches into the file at path, measured
// as given: for each patch its field's offset, the bytes there now and the
// bytes that go in. At most two patches of at most 4 bytes each.
engine::JournalRecord RecordOf(const std::string& path, const CFileStatus& measured,
                               const std::vector<FilePatch>& patches);
