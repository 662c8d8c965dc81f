#include "engine/FileJob.h"
#include "engine/WriteSizes.h"

#include "platform/files/Attributes.h"
#include "platform/files/File.h"

namespace {

Outcome Judge(const FileReport& report)
{
    if (!report.frameRead)
        return Outcome::NoFrame;
    if (!report.sizes.exifFound)
        return Outcome::NoExif;
    if (!SizesRead(report))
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
        || !IsPlainSizeEntry(report.sizes.width.entry) || !IsPlainSizeEntry(report.sizes.height.entry))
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
void Measure(const char* path, const JobOptions& options, const CFileIdentity* listed, FileReport& report)
{
    CFile file(path, CFile::modeRead);
    if (listed && file.GetIdentity() != *listed)
        throw CFileException(CFileException::changedSinceMeasured, 0, path);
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
        report.sizes = ReadExifSizes(image);
        SizeEntry& widthEntry = report.sizes.width.entry;
        SizeEntry& heightEntry = report.sizes.height.entry;
        report.exifWidth = widthEntry.IsSize() ? widthEntry.value : 0;
        report.exifHeight = heightEntry.IsSize() ? heightEntry.value : 0;
        report.outcome = Judge(report);
        // A value that differs must fit its entry's type to be written.
        if (report.outcome == Outcome::NeedsCorrecting) {
            if (!FitsSizeEntry(widthEntry, report.frameWidth))
                widthEntry.fault = SizeEntry::Fault::Narrow;
            if (!FitsSizeEntry(heightEntry, report.frameHeight))
                heightEntry.fault = SizeEntry::Fault::Narrow;
            if (!SizesRead(report)) {
                report.exifWidth = widthEntry.IsSize() ? report.exifWidth : 0;
                report.exifHeight = heightEntry.IsSize() ? report.exifHeight : 0;
                report.outcome = Outcome::NoSizeTags;
            }
        }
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

// A file found changed since it was measured got nothing; measured again,
// as it is now, a file that is right needs nothing, and is right. Any other
// stays failed, to be run again.
void JudgeChanged(const char* path, const JobOptions& options, const CFileIdentity* listed, FileReport& report)
{
    FileReport again;
    JobOptions check = options;
    check.mode = JobMode::Check;
    try {
        Measure(path, check, listed, again);
    } catch (...) {
        return;
    }
    if (again.outcome == Outcome::Right)
        report = std::move(again);
}

}  // namespace

CFileJob::CFileJob(const char* path, const JobOptions& options, const CFileIdentity* listed) noexcept
    : m_options(options), m_listed(listed != nullptr)
{
    try {
        m_path = path;
        if (listed)
            m_identity = *listed;
        if (platform::IsOnlineOnly(path)) {
            m_report.outcome = Outcome::OnlineOnly;
            return;
        }
        Measure(path, options, listed, m_report);
        if (m_report.outcome == Outcome::NeedsCorrecting && options.mode == JobMode::Correct) {
            m_write = std::make_unique<CFrameSizeWrite>(path, *m_report.image, m_report.sizes, m_report.frameWidth,
                                                        m_report.frameHeight, options.keepModified);
            if (options.journal)
                m_record = m_write->Record();
        }
        // Files waiting for their records hold no blocks: the write has what
        // it needs.
        if (!options.keepImage)
            m_report.image.reset();
    } catch (...) {
        m_write.reset();
        m_report.failure = CurrentFailure();
        m_report.outcome = Outcome::Failed;
    }
}

CFileJob::~CFileJob() = default;

FileReport CFileJob::Finish(std::exception_ptr recordFailure) noexcept
{
    if (m_write) {
        try {
            if (recordFailure)
                std::rethrow_exception(recordFailure);
            m_report.modifiedNotKept = m_write->Write(m_options.journal != nullptr, m_options.written);
            m_report.outcome = Outcome::Corrected;
        } catch (...) {
            m_report.failure = CurrentFailure();
            m_report.outcome = Outcome::Failed;
        }
        m_write.reset();
    }
    if (m_report.failure.Changed())
        JudgeChanged(m_path.c_str(), m_options, m_listed ? &m_identity : nullptr, m_report);
    if (!m_options.keepImage)
        m_report.image.reset();
    return std::move(m_report);
}

FileReport RunFileJob(const char* path, const JobOptions& options, const CFileIdentity* listed) noexcept
{
    CFileJob job(path, options, listed);
    std::exception_ptr failure;
    if (job.WaitsForRecord()) {
        try {
            options.journal->Record(job.Record());
        } catch (...) {
            failure = std::current_exception();
        }
    }
    return job.Finish(failure);
}

bool SizesRead(const FileReport& report)
{
    const ExifSizes& sizes = report.sizes;
    return sizes.width.found && sizes.height.found && sizes.width.entry.IsSize() && sizes.height.entry.IsSize();
}

const SizeEntry* UnreadSizeEntry(const FileReport& report, bool& isWidth)
{
    const ExifSizes& sizes = report.sizes;
    if (report.outcome != Outcome::NoSizeTags || !sizes.width.found || !sizes.height.found)
        return nullptr;
    isWidth = !sizes.width.entry.IsSize();
    if (isWidth)
        return &sizes.width.entry;
    return sizes.height.entry.IsSize() ? nullptr : &sizes.height.entry;
}

std::string UnreadSizeReason(const FileReport& report)
{
    bool isWidth = false;
    const SizeEntry* entry = UnreadSizeEntry(report, isWidth);
    if (!entry)
        return std::string();
    return std::string("the Exif ") + (isWidth ? "width " : "height ")
           + SizeFaultText(*entry, isWidth ? report.frameWidth : report.frameHeight);
}

std::string NoFrameReason(const FileReport& report)
{
    std::string reason;
    for (const JpegMessage& message : report.messages)
        if (message.kind == JpegMessage::Fatal)
            reason = message.text;
    return reason;
}
