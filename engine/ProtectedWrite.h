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

// One write: where, what goes in and what was there.
struct PlannedWrite {
    std::uint64_t at = 0;
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> old;
};

// The same in two steps, for a writer whose record of the write reaches the
// disk while it does other work: made, the file is held and found as
// measured, its expected bytes in place (or it throws as above); Write then
// puts the bytes in. Between the two the file stays held, and a write that
// is never made lets it go. options.beforeFirstWrite is not called: the
// caller records between the steps. file and this outlive nothing of each
// other.
class CProtectedWrite {
public:
    CProtectedWrite(CFile& file, const CFileStatus& measured, const std::vector<FilePatch>& patches,
                    const ProtectedWriteOptions& options);
    ~CProtectedWrite();
    CProtectedWrite(const CProtectedWrite&) = delete;
    CProtectedWrite& operator=(const CProtectedWrite&) = delete;

    // Whether there is anything to write (no patches: nothing is).
    bool WillWrite() const { return !m_plan.empty(); }
    // recorded: the write's record is on the disk (a test seam runs there).
    // Once only. Throws CFileException.
    ProtectedWriteResult Write(bool recorded);

private:
    void LetGo();

    CFile& m_file;
    CFileStatus m_measured;
    ProtectedWriteOptions m_options;
    bool m_held = false;
    std::vector<PlannedWrite> m_plan;
};

// The journal's record of writing patches into the file at path, measured
// as given: for each patch its field's offset, the bytes there now and the
// bytes that go in. At most two patches of at most 4 bytes each.
engine::JournalRecord RecordOf(const std::string& path, const CFileStatus& measured,
                               const std::vector<FilePatch>& patches);
