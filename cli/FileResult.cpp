#include "cli/FileResult.h"
#include "cli/System.h"

#include "platform/files/Directory.h"
#include "platform/files/Paths.h"

#include <memory>


namespace cli {

namespace {

// Causes the file layer raises without a system error: a file that changed
// since it was measured, Exif entries that cannot be read back for the
// write (generic, 0).
std::string CauseText(const Failure& e)
{
    switch (e.cause) {
    case CFileException::changedSinceMeasured:
        return "changed since it was measured; run again";
    case CFileException::sharingViolation:
        return "in use by another program";
    case CFileException::lockViolation:
        return "locked by another program";
    case CFileException::endOfFile:
        return "shorter than when it was measured";
    case CFileException::genericException:
        if (e.osError == 0)
            return "the Exif entries cannot be written";
        break;
    default:
        break;
    }
    if (e.osError != 0)
        return SystemErrorText(e.osError);
    switch (e.cause) {
    case CFileException::fileNotFound: return "not found";
    case CFileException::badPath: return "invalid path";
    case CFileException::tooManyOpenFiles: return "too many open files";
    case CFileException::accessDenied: return "access denied";
    case CFileException::notRegularFile: return "not a regular file";
    case CFileException::reachedThroughLink: return "reached through a link";
    case CFileException::hardIO: return "input/output error";
    case CFileException::diskFull: return "disk full";
    default: return "file error " + std::to_string(e.cause);
    }
}

void Append(std::string& reason, const std::string& part)
{
    if (!reason.empty())
        reason += "; ";
    reason += part;
}

Verdict SkippedOrFailed(const std::string& path, Origin origin, const Failure& failure, std::string& reason)
{
    // What is not a regular file is passed over, as a folder is; the open
    // refused it without waiting on it.
    if (failure.IsFile(CFileException::notRegularFile)) {
        reason = "not a regular file";
        return Verdict::Skipped;
    }
    if (failure.IsFile(CFileException::accessDenied) && platform::GetPathKind(path) == platform::PathKind::Folder) {
        reason = origin == Origin::Argument ? "a folder; -r takes the JPEG files under it" : "a folder";
        return Verdict::Skipped;
    }
    reason = FailureText(failure);
    return Verdict::Failed;
}

}  // namespace

std::string FailureText(const Failure& failure)
{
    switch (failure.kind) {
    case Failure::Kind::File: return CauseText(failure);
    case Failure::Kind::Memory: return "out of memory";
    case Failure::Kind::Other: return failure.detail.empty() ? "unexpected error" : failure.detail;
    case Failure::Kind::None: break;
    }
    return "unexpected error";
}

namespace {

// What the job reported, judged. listed: the file was a walk's.
FileResult Judged(const std::string& path, Origin origin, const FileReport& report, bool listed)
{
    FileResult result;
    result.path = path;
    if (listed && report.failure.Changed() && platform::IsLink(path))
        return PassedOverLink(path);  // swapped for a link since the walk listed it
    result.frameKnown = report.frameRead;
    result.frameWidth = report.frameWidth;
    result.frameHeight = report.frameHeight;
    result.exifKnown = SizesRead(report);
    result.exifWidth = report.exifWidth;
    result.exifHeight = report.exifHeight;

    switch (report.outcome) {
    case Outcome::Corrected: result.verdict = Verdict::Corrected; break;
    case Outcome::Right: result.verdict = Verdict::Right; break;
    case Outcome::NeedsCorrecting: result.verdict = Verdict::NeedsCorrecting; break;
    case Outcome::Declared: result.verdict = Verdict::Declared; break;
    case Outcome::NoExif:
        result.verdict = Verdict::Skipped;
        result.reason = "no Exif block";
        break;
    case Outcome::NoSizeTags:
        result.verdict = Verdict::Skipped;
        result.reason = UnreadSizeReason(report);
        if (result.reason.empty())
            result.reason = "no Exif sizes";
        break;
    case Outcome::OnlineOnly:
        result.verdict = Verdict::Skipped;
        result.reason = "online only; reading it would download it";
        break;
    case Outcome::NoFrame:
        result.verdict = Verdict::Skipped;
        result.reason = NoFrameReason(report);
        if (result.reason.empty())
            result.reason = "no frame size";
        break;
    case Outcome::Failed:
        result.verdict = SkippedOrFailed(path, origin, report.failure, result.reason);
        // Held open by another program, or perhaps by another thread of
        // this one that reached the file under another name.
        result.heldOpen = report.failure.HeldOpen();
        break;
    case Outcome::None:
        result.reason = "not measured";
        break;
    }
    if (report.declared) {
        // What browsers do with it, and with --include-declared, did until now.
        const char* said = report.outcome == Outcome::Declared    ? ""
                           : report.outcome == Outcome::Corrected ? "declared, was "
                                                                  : "declared, ";
        Append(result.reason, said + ("shown at " + std::to_string(report.shownWidth) + "x" +
                                      std::to_string(report.shownHeight) + " (" + DensityFactorText(report.density) + ")"));
    }
    for (const JpegMessage& message : report.messages)
        if (message.kind == JpegMessage::Warning)
            Append(result.reason, "note: " + message.text);
    if (report.modifiedNotKept != 0)
        Append(result.reason, "note: modification time not kept: "
                                  + (report.modifiedNotKept > 0 ? SystemErrorText(report.modifiedNotKept)
                                                                : std::string("unknown error")));
    return result;
}

}  // namespace

FileResult ResultOfFile(const std::string& path, Origin origin, const JobOptions& options, const CFileIdentity* listed)
{
    if (!platform::PathFitsLimit(path)) {
        FileResult result;
        result.path = path;
        result.reason = SystemErrorText(NameTooLongError());
        return result;
    }
    return Judged(path, origin, RunFileJob(path.c_str(), options, listed), listed != nullptr);
}

namespace {

// A file handed to the journal, with what its result needs: one allocation,
// and a then small enough to need none of its own.
struct WaitingFile {
    WaitingFile(const std::string& path, Origin origin, const JobOptions& options, const CFileIdentity* listed,
                const std::function<void(FileResult&&, bool last)>& later)
        : job(path.c_str(), options, listed), origin(origin), listed(listed != nullptr), later(later)
    {
    }

    CFileJob job;
    Origin origin;
    bool listed;
    std::function<void(FileResult&&, bool last)> later;
};

}  // namespace

bool ResultOfFileNow(const std::string& path, Origin origin, const JobOptions& options,
                     const CFileIdentity* listed, FileResult& result,
                     const std::function<void(FileResult&&, bool last)>& later)
{
    if (!options.journal || !platform::PathFitsLimit(path)) {
        result = ResultOfFile(path, origin, options, listed);
        return true;
    }
    auto waiting = std::make_unique<WaitingFile>(path, origin, options, listed, later);
    if (!waiting->job.WaitsForRecord()) {
        result = Judged(path, origin, waiting->job.Finish(), waiting->listed);
        return true;
    }
    // The then owns the file from here: it runs once the journal has taken
    // the record, and not at all when RecordThen throws.
    WaitingFile* file = waiting.get();
    try {
        options.journal->RecordThen(file->job.Record(), [file](std::exception_ptr failure, bool last) {
            const std::unique_ptr<WaitingFile> owned(file);
            FileResult done;
            try {
                done = Judged(file->job.Path(), file->origin, file->job.Finish(failure), file->listed);
            } catch (...) {
                done = FileResult();
                done.path = file->job.Path();
                done.reason = FailureText(CurrentFailure());
            }
            file->later(std::move(done), last);
        });
    } catch (...) {
        // Not handed on (memory): the file is left unwritten.
        result = Judged(path, origin, waiting->job.Finish(std::current_exception()), waiting->listed);
        return true;
    }
    waiting.release();  // the then has it
    return false;
}

FileResult UnreadableFolder(const CFileException& error)
{
    FileResult result;
    result.path = error.m_strFileName;
    result.reason = CauseText(Failure::OfFile(error));
    return result;
}

FileResult PassedOverLink(const std::string& path)
{
    FileResult result;
    result.path = path;
    result.verdict = Verdict::Skipped;
    result.reason = "link";
    return result;
}

}  // namespace cli
