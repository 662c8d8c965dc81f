// The writing step of the per-file job: the frame size into the two value
// fields of the entries ReadExifSizes found, in the file's byte order and
// each entry's type, into the file that was measured, whole or not at all,
// while it is held against other writers where the system allows it
// (ProtectedWrite.h), and only after its record is in the journal when one
// is kept.
#pragma once

#include "engine/Journal.h"
#include "engine/ProtectedWrite.h"
#include "exif/ExifImage.h"
#include "exif/ExifSizes.h"
#include "platform/files/File.h"
#include "platform/files/WrittenFiles.h"

#include <cstdint>
#include <memory>
#include <vector>

// In two steps, so that a run can bring the records of many files to the
// journal at once while its files wait, held. Made, the file named by path
// is open, held, and found to be the file the image was measured from,
// unchanged, with the bytes measured in its two fields; Write puts the new
// values in, and the file is closed. Never written, the file is let go of
// and closed unwritten. Both steps throw CFileException (changedSinceMeasured
// for a file that changed).
class CFrameSizeWrite {
public:
    CFrameSizeWrite(const char* path, const CExifImage& image, const ExifSizes& sizes, std::int32_t width,
                    std::int32_t height, bool keepModified);
    ~CFrameSizeWrite();
    CFrameSizeWrite(const CFrameSizeWrite&) = delete;
    CFrameSizeWrite& operator=(const CFrameSizeWrite&) = delete;

    // What puts the file back: on the disk before Write.
    engine::JournalRecord Record() const;
    // recorded: Record is on the disk. written: where the file is noted to
    // be flushed. Returns the system's error when keepModified was asked and
    // the time could not be put back (the values are in all the same), else 0.
    long Write(bool recorded, CWrittenFiles* written);

private:
    ExifSizes m_sizes;
    std::int32_t m_width;
    std::int32_t m_height;
    std::vector<FilePatch> m_patches;
    std::unique_ptr<CFile> m_file;
    CFileStatus m_measured;
    std::unique_ptr<CProtectedWrite> m_write;  // let go of before the file closes
};
