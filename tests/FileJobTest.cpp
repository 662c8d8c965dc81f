// The per-file job that both front ends run, table by table: file bytes in,
// outcome, reason and bytes out. The dialog's and the command line's own
// tests pin how each presents what the job reports.
#include "engine/FileJob.h"
#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "support/HostileFiles.h"
#include "support/JpegMaker.h"
#include "support/RealLayouts.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// A camera's file: an XMP packet and an ICC profile of real sizes before the
// Exif block, which holds a maker note and a thumbnail with its own SOF.
Bytes CameraJpeg(std::uint32_t w, std::uint32_t h)
{
    const ExifBlock exif = CameraExif(true, w, h, 20000);
    return InsertAfterSoi(MakeJpeg(40, 30),
                          Join({XmpSegment(6000), IccSegments(70000), Segment(0xE1, ExifPayload(exif.tiff))}));
}

// Runs change on the file once, just before the job opens it for writing.
class ChangeBeforeWriting {
public:
    explicit ChangeBeforeWriting(std::function<void(const std::string&)> change)
    {
        platform::SetBeforeOpenHook([this, change](const char* path, unsigned flags) {
            if (flags == CFile::modeReadWrite && !m_done && change) {
                m_done = true;
                change(path);
            }
        });
    }
    ~ChangeBeforeWriting() { platform::SetBeforeOpenHook(nullptr); }

private:
    bool m_done = false;
};

struct Expected {
    Outcome outcome;
    std::string reason;           // the no-frame reason
    int cause = CFileException::none;  // for Failed
    long osError = -1;            // for Failed: -1 for any
};

void ExpectReport(const FileReport& report, const Expected& want)
{
    EXPECT_EQ(static_cast<int>(report.outcome), static_cast<int>(want.outcome));
    EXPECT_EQ(NoFrameReason(report), want.reason);
    if (want.outcome == Outcome::Failed) {
        EXPECT_EQ(static_cast<int>(report.failure.kind), static_cast<int>(Failure::Kind::File));
        EXPECT_EQ(report.failure.cause, want.cause);
        if (want.osError >= 0) {
            EXPECT_EQ(report.failure.osError, want.osError);
        }
    } else {
        EXPECT_FALSE(report.failure);
    }
}

}  // namespace

TEST(FileJob, BytesInOutcomeAndBytesOut)
{
    const Bytes stale = MakeExifJpeg(40, 30, 1, 1);
    const Bytes other = MakeJpeg(40, 30, {}, JpegOptions{false, false, 1, 60});
    const auto replaceWith = [](const Bytes& bytes) {
        return [bytes](const std::string& path) {
            WriteFileBytes(path + ".new", bytes);
            std::filesystem::rename(std::filesystem::u8path(path + ".new"), std::filesystem::u8path(path));
        };
    };
    struct Case {
        const char* name;
        Bytes in;  // empty: no such file
        JobMode mode;
        Expected want;
        Bytes out;  // empty: as it was (or as the change left it)
        std::function<void(const std::string&)> change = nullptr;
    } cases[] = {
        {"stale, corrected", stale, JobMode::Correct, {Outcome::Corrected, ""}, MakeExifJpeg(40, 30, 40, 30)},
        {"stale, checked", stale, JobMode::Check, {Outcome::NeedsCorrecting, ""}, {}},
        {"stale II", MakeExifJpeg(40, 30, 1, 1, false), JobMode::Correct, {Outcome::Corrected, ""},
         MakeExifJpeg(40, 30, 40, 30, false)},
        {"right", MakeExifJpeg(40, 30, 40, 30), JobMode::Correct, {Outcome::Right, ""}, {}},
        {"no Exif", MakeJpeg(40, 30), JobMode::Correct, {Outcome::NoExif, ""}, {}},
        {"not a JPEG", Bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, JobMode::Correct,
         {Outcome::NoFrame, "Not a JPEG file: starts with 0x89 0x50"}, {}},
        {"no such file", {}, JobMode::Correct, {Outcome::Failed, "", CFileException::fileNotFound}, {}},
        {"two writes far apart", FarApartJpeg(1, 1), JobMode::Correct, {Outcome::Corrected, ""},
         FarApartJpeg(40, 30)},
        {"camera layout", CameraJpeg(1, 1), JobMode::Correct, {Outcome::Corrected, ""}, CameraJpeg(40, 30)},
        // Changed since it was measured: nothing is written into it.
        {"replaced by a copy of itself", stale, JobMode::Correct,
         {Outcome::Failed, "", CFileException::sharingViolation, 0}, stale, replaceWith(stale)},
        {"replaced by another JPEG", stale, JobMode::Correct,
         {Outcome::Failed, "", CFileException::sharingViolation, 0}, other, replaceWith(other)},
        {"lengthened", stale, JobMode::Correct, {Outcome::Failed, "", CFileException::sharingViolation, 0}, {},
         [&](const std::string& p) { std::filesystem::resize_file(std::filesystem::u8path(p), stale.size() + 50); }},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path() + "/" + c.name + ".jpg";
        if (!c.in.empty())
            WriteFileBytes(path, c.in);
        Bytes changed;
        FileReport report;
        {
            const ChangeBeforeWriting hook(c.change ? std::function<void(const std::string&)>(
                                                          [&](const std::string& p) {
                                                              c.change(p);
                                                              changed = ReadFileBytes(p);
                                                          })
                                                    : nullptr);
            JobOptions options;
            options.mode = c.mode;
            report = RunFileJob(path.c_str(), options);
        }
        ExpectReport(report, c.want);
        if (!c.in.empty()) {
            const Bytes& want = !c.out.empty() ? c.out : !changed.empty() ? changed : c.in;
            EXPECT_TRUE(ReadFileBytes(path) == want);
        }
    }
}

#ifndef _WIN32

TEST(FileJob, AWriteCutShortLeavesBothValuesAsTheyWere)
{
    // The file is left as it was, never half corrected, and the job reports
    // a full disk.
    const TempDir dir;
    for (const CutWrite& c : CutWrites()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("a.jpg", c.bytes);
        const std::string result = RunWithFileSizeLimit(c.limit, [&] {
            JobOptions options;
            options.mode = JobMode::Correct;
            const FileReport report = RunFileJob(path.c_str(), options);
            if (report.outcome != Outcome::Failed || !report.failure.IsFile(CFileException::diskFull))
                return "outcome " + std::to_string(static_cast<int>(report.outcome)) + ", cause " +
                       std::to_string(report.failure.cause);
            return std::string();
        });
        EXPECT_EQ(result, "");
        EXPECT_TRUE(ReadFileBytes(path) == c.bytes);
    }
}

#endif
