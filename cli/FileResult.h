// What the command line reports of one path: the per-file job's report in
// the command line's outcomes, with the words for why.
#pragma once

#include "engine/FileJob.h"
#include "platform/files/FileException.h"

#include <cstdint>
#include <functional>
#include <string>

namespace cli {

enum class Verdict : std::uint8_t {
    Corrected,
    Right,
    NeedsCorrecting,  // check: correct would write
    Declared,         // the sizes differ on purpose: browsers show the image at them
    Skipped,          // nothing to correct: no Exif sizes, no frame, not a file
    Failed,           // a file error
};

// Where a path came from: it decides what a folder there means.
enum class Origin : std::uint8_t { Argument, Walk, List };

struct FileResult {
    std::string path;
    Verdict verdict = Verdict::Failed;
    bool exifKnown = false;   // both Exif sizes, as measured
    std::int32_t exifWidth = 0;
    std::int32_t exifHeight = 0;
    bool frameKnown = false;
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    // Why it was skipped or failed, then each warning of the JPEG library as
    // "note: ..."; parts joined by "; ". Empty when there is nothing to say.
    std::string reason;
    // Failed because the file was held open, perhaps by another thread of
    // this program that reached it under another name.
    bool heldOpen = false;
};

// Runs the per-file job on path and judges what it reported. A path longer
// than the system takes is failed without being cut; a folder or anything
// else that is not a regular file is skipped. Safe on any thread.
// listed: a walk's file as its folder's listing identified it; one opened
// that is another is skipped as a link when its path is one now, else
// failed as changed.
FileResult ResultOfFile(const std::string& path, Origin origin, const JobOptions& options,
                   const CFileIdentity* listed = nullptr);

// The same where the options' journal takes records without waiting: a
// file that is to be written is handed on with its record, and later gets
// its result, on the same thread (within the journal's RunDue or RunAll),
// once the file is written or failed, with the then's last
// (WriteAhead::Then) (false). Any other file's result is in result at once
// (true).
bool ResultOfFileNow(const std::string& path, Origin origin, const JobOptions& options,
                     const CFileIdentity* listed, FileResult& result,
                     const std::function<void(FileResult&&, bool last)>& later);

// A folder that -r could not read.
FileResult UnreadableFolder(const CFileException& error);
// A link met by -r without -L: skipped, "link".
FileResult PassedOverLink(const std::string& path);

// The words for what ended a job: the system's for its error codes, our
// own where the file layer raised the cause itself.
std::string FailureText(const Failure& failure);

}  // namespace cli
