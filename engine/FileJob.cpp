#include "engine/FileJob.h"

#include "exif/ExifLookup.h"
#include "exif/ExifSegments.h"
#include "platform/files/Attributes.h"
#include "platform/files/File.h"

namespace {

Outcome Judge(const FileReport& report)
{
    if (!report.frameRead)
        return Outcome::NoFrame;
    if (!report.exifFound)
        return Outcome::NoExif;
    if (!report.widthFound || !report.heightFound)
        return Outcome::NoSizeTags;
    if (report.exifWidth == report.frameWidth && report.exifHeight == report.frameHeight)
        return Outcome::Right;
    return Outcome::NeedsCorrecting;
}

// Measures and judges the file; it is closed so that the correction's own
// open finds it free when a value must change.
void Measure(const char* path, const JobOptions& options, FileReport& report)
{
    CFile file(path, CFile::modeRead);
    report.image = std::make_unique<CExifImage>(file);
    CExifImage& image = *report.image;
    {
        const DetachOnLeaving detach{image};
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (ProbeJpegSize(image, &width, &height, report.messages) == 1) {
            report.frameRead = true;
            report.frameWidth = width;
            report.frameHeight = height;
        }
        int nBase = 0;
        report.exifFound = FindTiffHeader(image, nBase);
        TagMatch match;
        LookupTag(image, kTagPixelXDimension, match);
        if (match.bFound) {
            report.widthFound = true;
            report.exifWidth = static_cast<std::int32_t>(match.dwValue);
            report.widthEntryEnd = match.nEntryEnd;
        }
        match = TagMatch();
        LookupTag(image, kTagPixelYDimension, match);
        if (match.bFound) {
            report.heightFound = true;
            report.exifHeight = static_cast<std::int32_t>(match.dwValue);
            report.heightEntryEnd = match.nEntryEnd;
        }
    }
    report.outcome = Judge(report);
    if (report.outcome == Outcome::NeedsCorrecting && options.mode == JobMode::Correct)
        file.CloseForReopen();
    else
        file.Close();
}

}  // namespace

FileReport RunFileJob(const char* path, const JobOptions& options) noexcept
{
    FileReport report;
    try {
        if (platform::IsOnlineOnly(path)) {
            report.outcome = Outcome::OnlineOnly;
            return report;
        }
        Measure(path, options, report);
        if (report.outcome == Outcome::NeedsCorrecting && options.mode == JobMode::Correct) {
            WriteFrameSize(path, *report.image, report.widthEntryEnd, report.heightEntryEnd,
                           report.frameWidth, report.frameHeight, options.keepModified);
            report.outcome = Outcome::Corrected;
        }
    } catch (...) {
        report.failure = CurrentFailure();
        report.outcome = Outcome::Failed;
    }
    if (!options.keepImage)
        report.image.reset();
    return report;
}

std::string NoFrameReason(const FileReport& report)
{
    std::string reason;
    for (const JpegMessage& message : report.messages)
        if (message.kind == JpegMessage::Fatal)
            reason = message.text;
    return reason;
}
