// The per-file job that every front end runs, the dialog's commands and the
// command line alike: measure one file, decide, and where its Exif sizes
// disagree with its frame, write the frame size into the file that was
// measured. It shows nothing: it reports what it found and did, and each
// front end presents that in its own way.
//
// One open for reading and one status query per file; the frame-size probe
// and the Exif lookup read the same blocks. The file is opened for writing
// only when a value must change, and only after it has been found to be the
// file that was measured, unchanged; the two values are then written whole
// or not at all.
#pragma once

#include "engine/Failure.h"
#include "engine/Journal.h"
#include "exif/Density.h"
#include "exif/ExifImage.h"
#include "exif/ExifSizes.h"
#include "exif/SizeEntry.h"
#include "jpeg/JpegProbe.h"
#include "platform/files/WrittenFiles.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

enum class Outcome : std::uint8_t {
    None,             // not measured
    Corrected,        // the Exif sizes were rewritten with the frame size
    Right,            // the Exif sizes already equal the frame size
    NeedsCorrecting,  // they differ (reported by a check, which writes nothing)
    Declared,         // they differ on purpose: the size browsers show the frame at
    NoExif,           // nothing to correct: no Exif block
    NoSizeTags,       // nothing to correct: PixelXDimension or PixelYDimension missing, or holding no size
    NoFrame,          // nothing to correct: the JPEG library read no frame size
    OnlineOnly,       // not measured: an online-only file, which reading would download
    Failed,           // a file error, or memory ran out
};

enum class JobMode { Check, Correct };

struct JobOptions {
    JobMode mode = JobMode::Check;
    bool keepImage = false;     // hand back the measured image (what the dialog keeps)
    bool keepModified = false;  // put a corrected file's modification time back
    CWrittenFiles* written = nullptr;  // where each corrected file is noted, to be flushed
    bool includeDeclared = false;  // judge declared sizes stale too (written by Correct)
    engine::WriteAhead* journal = nullptr;  // where each file's record goes before it is written
};

struct FileReport {
    Outcome outcome = Outcome::None;

    bool frameRead = false;
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    // The library's fatal error and warnings, in its order.
    std::vector<JpegMessage> messages;

    // The Exif block's header, byte order and size entries as read
    // (ExifSizes.h), which the write takes as they are. A file whose entry
    // holds no size has nothing to correct, and why is told by the first
    // such entry, width before height; an entry whose type cannot hold the
    // frame's size, where it differs, is marked Narrow.
    ExifSizes sizes;
    // As measured, before anything was written; 0 for a tag not found or
    // an entry that holds no size.
    std::int32_t exifWidth = 0;
    std::int32_t exifHeight = 0;

    // Sizes that differ from the frame but are the frame scaled by 72 /
    // resolution (IFD0's XResolution, YResolution, ResolutionUnit), which
    // browsers show it at. Read only when the sizes differ. With
    // includeDeclared such a file is judged as any other, and this still
    // tells it. shownWidth x shownHeight: the Exif sizes with the
    // Orientation applied, as the image is shown.
    bool declared = false;
    std::int32_t shownWidth = 0;
    std::int32_t shownHeight = 0;
    DisplayDensity density;

    // Corrected, but the modification time could not be put back
    // (keepModified): the system's error, -1 when unknown; else 0.
    long modifiedNotKept = 0;

    // What ended the job when the outcome is Failed: a file error, memory
    // running out, or anything else thrown on the way.
    Failure failure;
    // The measured image, detached from its closed file, when asked for and
    // the file was opened.
    std::unique_ptr<CExifImage> image;
};

// listed, when not null, is the file as a folder's listing identified it: a
// file opened that is another (its path redirected through a link since, or
// the file replaced) is not worked on, and is failed as changed.
FileReport RunFileJob(const char* path, const JobOptions& options, const CFileIdentity* listed = nullptr) noexcept;

class CFrameSizeWrite;

// The same job in two steps, for a front end that hands each record to the
// journal without waiting (WriteAhead::RecordThen): made, the file is
// measured and judged, and one to be corrected is opened, held and found as
// measured; Finish writes it, once its record is on the disk, and reports.
class CFileJob {
public:
    CFileJob(const char* path, const JobOptions& options, const CFileIdentity* listed = nullptr) noexcept;
    ~CFileJob();
    CFileJob(const CFileJob&) = delete;
    CFileJob& operator=(const CFileJob&) = delete;

    // A file waits to be written, and the options keep a journal: its record
    // must reach the disk before Finish.
    bool WaitsForRecord() const { return m_write && m_options.journal; }
    const engine::JournalRecord& Record() const { return m_record; }
    const std::string& Path() const { return m_path; }
    // Once only. recordFailure: why the record could not reach the disk;
    // the file is then left unwritten and failed with it.
    FileReport Finish(std::exception_ptr recordFailure = nullptr) noexcept;

private:
    std::string m_path;
    JobOptions m_options;
    bool m_listed = false;
    CFileIdentity m_identity;
    FileReport m_report;
    std::unique_ptr<CFrameSizeWrite> m_write;
    engine::JournalRecord m_record;
};

// Both size entries were found and hold sizes.
bool SizesRead(const FileReport& report);
// For a file with nothing to correct because an entry holds no size: that
// entry, and whether it is the width's; null otherwise.
const SizeEntry* UnreadSizeEntry(const FileReport& report, bool& isWidth);
// The same in the command line's words: "the Exif width is stored as
// RATIONAL"; empty when both entries hold sizes.
std::string UnreadSizeReason(const FileReport& report);

// Why no frame size was read: the JPEG library's fatal message; empty when
// it gave none.
std::string NoFrameReason(const FileReport& report);
