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

// Sizes that differ from the frame are declared when they are what browsers
// derive from the frame and IFD0's display density, on both axes, and both
// entries hold a value browsers read (looked at last: stale files seldom
// get that far).
void JudgeDeclared(const CExifImage& image, FileReport& report)
{
    if (report.exifWidth <= 0 || report.exifHeight <= 0)
        return;
    ReadDisplayDensity(image, report.density);
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    if (!DensityCorrectedSize(report.density, static_cast<std::uint32_t>(report.frameWidth),
                              static_cast<std::uint32_t>(report.frameHeight), width, height)
        || width != static_cast<std::uint64_t>(report.exifWidth)
        || height != static_cast<std::uint64_t>(report.exifHeight)
        || !IsPlainSizeEntry(image, report.widthEntryEnd) || !IsPlainSizeEntry(image, report.heightEntryEnd))
        return;
    report.declared = true;
    // Orientations 5 to 8 turn the image a quarter.
    const bool bTurned = report.density.bOrientation && report.density.orientation >= 5
                         && report.density.orientation <= 8;
    report.shownWidth = bTurned ? report.exifHeight : report.exifWidth;
    report.shownHeight = bTurned ? report.exifWidth : report.exifHeight;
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
        report.outcome = Judge(report);
        // Only a file whose sizes differ pays for this, while its blocks are
        // still at hand.
        if (report.outcome == Outcome::NeedsCorrecting) {
            JudgeDeclared(image, report);
            if (report.declared && !options.includeDeclared)
                report.outcome = Outcome::Declared;
        }
    }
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
                           report.frameWidth, report.frameHeight, options.keepModified, options.written,
                           options.journal);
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
