// The per-file job that both front ends run, table by table: file bytes in,
// outcome, reason and bytes out. The dialog's and the command line's own
// tests pin how each presents what the job reports.
#include "engine/FileJob.h"
#include "engine/WriteSeam.h"
#include "platform/files/WrittenFiles.h"
#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "support/HostileFiles.h"
#include "support/JpegMaker.h"
#include "support/RealLayouts.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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
    const char* reason = "";  // the no-frame reason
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
         {Outcome::Failed, "", CFileException::changedSinceMeasured, 0}, stale, replaceWith(stale)},
        {"replaced by another JPEG", stale, JobMode::Correct,
         {Outcome::Failed, "", CFileException::changedSinceMeasured, 0}, other, replaceWith(other)},
        {"replaced by a right copy", stale, JobMode::Correct, {Outcome::Right, ""}, MakeExifJpeg(40, 30, 40, 30),
         replaceWith(MakeExifJpeg(40, 30, 40, 30))},
        {"lengthened", stale, JobMode::Correct, {Outcome::Failed, "", CFileException::changedSinceMeasured, 0}, {},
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

TEST(FileJob, SizeEntriesAreReadAsTheirTypesSay)
{
    // A 40x30 frame; PixelXDimension as the case has it, PixelYDimension a
    // LONG 30. Only an entry that holds a size gets a value written, in its
    // own width; any other is reported and its file left as it was.
    constexpr std::uint16_t kByte = 1, kAscii = 2, kRational = 5, kUndefined = 7, kSShort = 8, kSLong = 9,
                            kSRational = 10, kFloat = 11, kDouble = 12, kIfd = 13;
    struct Case {
        std::uint16_t type;
        std::uint32_t count;
        std::uint32_t value;  // as PutEntry lays it: 2-byte types in the field's first two bytes
        Outcome outcome;
        const char* reason;
        std::uint32_t after;  // the field's value afterwards
    } cases[] = {
        {kShort, 1, 1, Outcome::Corrected, "", 40},
        {kShort, 2, 1, Outcome::Corrected, "", 40},
        {kSShort, 1, 1, Outcome::Corrected, "", 40},
        {kSShort, 2, 1, Outcome::Corrected, "", 40},
        {kLong, 1, 1, Outcome::Corrected, "", 40},
        {kSLong, 1, 1, Outcome::Corrected, "", 40},
        {kSLong, 1, 40, Outcome::Right, "", 40},
        {kSShort, 1, 40, Outcome::Right, "", 40},
        {kLong, 2, 56, Outcome::NoSizeTags, "the Exif width is stored as LONG with a count of 2", 56},
        {kShort, 0, 1, Outcome::NoSizeTags, "the Exif width is stored as SHORT with a count of 0", 1},
        {kShort, 3, 1, Outcome::NoSizeTags, "the Exif width is stored as SHORT with a count of 3", 1},
        {kLong, 0, 1, Outcome::NoSizeTags, "the Exif width is stored as LONG with a count of 0", 1},
        {kSShort, 1, 0xFFFB, Outcome::NoSizeTags, "the Exif width is negative (-5)", 0xFFFB},
        {kSLong, 1, 0xFFFFFFFB, Outcome::NoSizeTags, "the Exif width is negative (-5)", 0xFFFFFFFB},
        {kLong, 1, 0x80000000, Outcome::Corrected, "", 40},
        {kRational, 1, 56, Outcome::NoSizeTags, "the Exif width is stored as RATIONAL", 56},
        {kSRational, 1, 56, Outcome::NoSizeTags, "the Exif width is stored as SRATIONAL", 56},
        {kByte, 1, 1, Outcome::NoSizeTags, "the Exif width is stored as BYTE", 1},
        {kAscii, 4, 0x34300000, Outcome::NoSizeTags, "the Exif width is stored as ASCII", 0x34300000},
        {kUndefined, 4, 1, Outcome::NoSizeTags, "the Exif width is stored as UNDEFINED", 1},
        {kFloat, 1, 1, Outcome::NoSizeTags, "the Exif width is stored as FLOAT", 1},
        {kDouble, 1, 56, Outcome::NoSizeTags, "the Exif width is stored as DOUBLE", 56},
        {kIfd, 1, 56, Outcome::NoSizeTags, "the Exif width is stored as IFD", 56},
        {99, 1, 1, Outcome::NoSizeTags, "the Exif width is stored as type 99", 1},
    };
    const TempDir dir;
    for (const bool big : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.type) + " x" + std::to_string(c.count) + " = " + std::to_string(c.value)
                         + (big ? " MM" : " II"));
            auto file = [&](std::uint32_t width, std::uint32_t height) {
                return MakeJpeg(40, 30, ExifPayload(BuildTiff(big, {{0x0112, kShort, 1, 1}},
                                                              {{0xA002, c.type, c.count, width},
                                                               {0xA003, kLong, 1, height}})));
            };
            const Bytes in = file(c.value, c.outcome == Outcome::Corrected ? 1 : 30);
            const std::string path = dir.Write("size.jpg", in);
            JobOptions options;
            options.mode = JobMode::Correct;
            const FileReport report = RunFileJob(path.c_str(), options);
            EXPECT_EQ(static_cast<int>(report.outcome), static_cast<int>(c.outcome));
            EXPECT_EQ(UnreadSizeReason(report), c.reason);
            const Bytes want = c.outcome == Outcome::Corrected ? file(c.after, 30) : in;
            EXPECT_TRUE(ReadFileBytes(path) == want);
        }
    }
}

TEST(FileJob, AFrameSizeThatAnSShortCannotHoldIsNotWritten)
{
    const TempDir dir;
    const Bytes in = MakeJpeg(40000, 30, ExifPayload(BuildTiff(true, {}, {{0xA002, 8, 1, 1}, {0xA003, kLong, 1, 30}})));
    const std::string path = dir.Write("wide.jpg", in);
    JobOptions options;
    options.mode = JobMode::Correct;
    const FileReport report = RunFileJob(path.c_str(), options);
    EXPECT_EQ(static_cast<int>(report.outcome), static_cast<int>(Outcome::NoSizeTags));
    EXPECT_EQ(UnreadSizeReason(report), "the Exif width is stored as SSHORT, which cannot hold 40000");
    EXPECT_TRUE(ReadFileBytes(path) == in);
}

namespace {

struct SeamsReset {
    ~SeamsReset()
    {
        engine::SetBeforeWriteHook(nullptr);
        engine::SetBetweenValuesHook(nullptr);
        engine::SetNoHold(false);
    }
};

}  // namespace

TEST(FileJob, EntriesRewrittenInPlaceOnceHeldGetNothing)
{
    // Same inode, length and times when the values are about to go in: only
    // reading the entries again tells, held or not.
    const Bytes stale = MakeExifJpeg(40, 30, 1, 1);
    const TempDir dir;
    for (const bool noHold : {false, true}) {
        SCOPED_TRACE(noHold ? "not held" : "held");
        const SeamsReset reset;
        engine::SetNoHold(noHold);
        const std::string path = dir.Write("a.jpg", stale);
        const unsigned char two[4] = {0, 0, 0, 2};
        engine::SetBeforeWriteHook([&](const char*, CFile& file) {
            file.Replace(HeightField(stale), two, stale.data() + HeightField(stale), 4);
            file.SetModified(file.GetStatus().modified);
        });
        JobOptions options;
        options.mode = JobMode::Correct;
        const FileReport report = RunFileJob(path.c_str(), options);
        EXPECT_TRUE(report.failure.IsFile(CFileException::changedSinceMeasured));
        Bytes want = stale;
        std::copy(two, two + 4, want.begin() + static_cast<std::ptrdiff_t>(HeightField(stale)));
        EXPECT_TRUE(ReadFileBytes(path) == want);
    }
}

#ifndef _WIN32

namespace {

// Where the frame header's height lies (SOF0: marker, length, precision).
std::size_t FrameHeightOffset(const Bytes& file)
{
    for (std::size_t i = 2; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0)
            return i + 5;
    return 0;
}

// The bytes written over the file's own, same inode, same length.
void WriteFileBytesInPlace(const std::string& path, const Bytes& bytes)
{
    std::fstream f(std::filesystem::u8path(path), std::ios::in | std::ios::out | std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(FileJob, UnheldAChangeDuringTheWriteIsSeenAfterItAndWhatWasWrittenGoesBack)
{
    // Where the file cannot be held, another program's change between the
    // two writes (values in different blocks) is found right after them: the
    // frame rewritten in place, the file cut short or cut and written anew.
    // Nothing the correction wrote stays, and nothing is lengthened.
    const Bytes stale = FarApartJpeg(1, 1);
    const std::size_t frame = FrameHeightOffset(stale);
    ASSERT_NE(frame, 0u);
    Bytes otherFrame = stale;
    otherFrame[frame + 1] = 0x20;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        Bytes want;
    } cases[] = {
        {"frame rewritten in place", [&](const std::string& p) { WriteFileBytesInPlace(p, otherFrame); }, otherFrame},
        {"cut to nothing", [&](const std::string& p) { std::filesystem::resize_file(std::filesystem::u8path(p), 0); },
         Bytes()},
        {"cut short", [&](const std::string& p) { std::filesystem::resize_file(std::filesystem::u8path(p), 100); },
         Bytes(stale.begin(), stale.begin() + 100)},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SeamsReset reset;
        engine::SetNoHold(true);
        const std::string path = dir.Write("far.jpg", stale);
        engine::SetBetweenValuesHook([&](const char*) { c.change(path); });
        JobOptions options;
        options.mode = JobMode::Correct;
        const FileReport report = RunFileJob(path.c_str(), options);
        EXPECT_EQ(static_cast<int>(report.outcome), static_cast<int>(Outcome::Failed));
        EXPECT_TRUE(report.failure.IsFile(CFileException::changedSinceMeasured));
        const Bytes after = ReadFileBytes(path);
        EXPECT_TRUE(after == c.want) << after.size();
    }
}

TEST(FileJob, AModificationTimeThatCannotBeKeptLeavesTheFileCorrectedWithANote)
{
    // A file one may write but does not own: the values go in, its time
    // cannot be set (EPERM), and the file is corrected all the same, and
    // noted to be flushed. Not the user's own, it cannot be held either:
    // the check after the write is what protects it.
    const TempDir dir;
    const std::string path = dir.Write("theirs.jpg", MakeExifJpeg(40, 30, 1, 1));
    ShareFolder(dir.path());
    ShareFile(path, true);
    const std::string failure = RunUnprivileged([&]() -> std::string {
        if (geteuid() == 0)
            return "";  // not run as root: nothing to show
        CWrittenFiles written;
        int flushes = 0;
        platform::SetFlushedHook([&](long error) { flushes += error == 0; });
        JobOptions options;
        options.mode = JobMode::Correct;
        options.keepModified = true;
        options.written = &written;
        const FileReport report = RunFileJob(path.c_str(), options);
        written.Flush();
        platform::SetFlushedHook(nullptr);
        if (report.outcome != Outcome::Corrected)
            return "outcome " + std::to_string(static_cast<int>(report.outcome));
        if (report.modifiedNotKept != EPERM)
            return "modification time error " + std::to_string(report.modifiedNotKept);
        return flushes == 1 ? "" : "not flushed";
    });
    EXPECT_EQ(failure, "");
    if (geteuid() == 0) {
        EXPECT_TRUE(ReadFileBytes(path) == MakeExifJpeg(40, 30, 40, 30));
    }
}

TEST(FileJob, HeldAFileCannotBeOpenedByAnotherProgramUntilTheValuesAreIn)
{
    // Another program's open for writing waits for the hold to be let go of.
    const Bytes stale = FarApartJpeg(1, 1);
    const TempDir dir;
    const SeamsReset reset;
    const std::string path = dir.Write("far.jpg", stale);
    bool held = false;
    engine::SetBetweenValuesHook([&](const char*) {
        // A child that opens and writes would wait: it must not have got in
        // by the time the second value goes in, and the hold let go of at once.
        const pid_t child = fork();
        if (child == 0) {
            const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK);
            _exit(fd < 0 && errno == EWOULDBLOCK ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        held = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    });
    JobOptions options;
    options.mode = JobMode::Correct;
    const FileReport report = RunFileJob(path.c_str(), options);
    EXPECT_EQ(static_cast<int>(report.outcome), static_cast<int>(Outcome::Corrected));
    EXPECT_TRUE(held);
    EXPECT_TRUE(ReadFileBytes(path) == FarApartJpeg(40, 30));
}

#endif
