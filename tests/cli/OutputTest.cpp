// What quorvale-cli writes for each outcome, in columns and as JSON, in the
// order given whatever the number of threads, and what it leaves of a file.
#include "cli/CliRun.h"
#include "cli/Fixtures.h"
#include "cli/Format.h"
#include "cli/Progress.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>

#include "support/Unprivileged.h"
#endif

namespace {

void WriteFixtures(const TempDir& dir)
{
    for (const Fixture& f : CliFixtures())
        dir.Write(f.name, f.bytes);
}

std::string Native(std::string path)
{
#ifdef _WIN32
    for (char& c : path)
        if (c == '/')
            c = '\\';
#endif
    return path;
}

}  // namespace

TEST(CliOutput, ColumnsAndJsonForEveryOutcome)
{
    TempDir dir;
    WriteFixtures(dir);
    ProgramRun run = RunCli({"check", "-r", "."}, {}, dir.path());
    EXPECT_EQ(run.status, 3);  // some need correcting, none failed
    const std::vector<std::string> want = {
        "right              64x48                  ./a-right.jpg",
        "needs correcting   1600x1200 -> 64x48     ./b-stale.jpg",
        "needs correcting   1600x1200 -> 64x48     ./c-stale-ii-short.jpg",
        "needs correcting   64x1 -> 64x48          ./d-height-only.jpg",
        "skipped            no Exif block          ./e-no-exif.jpg",
        "skipped            no Exif block          ./f-jfif.jpg",
        "skipped            no Exif sizes          ./g-width-only.jpg",
        "skipped            Not a JPEG file: starts with 0x89 0x50   ./h-png.jpg",
        "needs correcting   1600x1200 -> 64x48; note: Corrupt JPEG data: 2 extraneous bytes before marker 0xc0"
        "   ./i-junk-before-frame.jpg",
        "skipped            JPEG datastream contains no image; note: Premature end of JPEG file"
        "   ./j-cut-before-frame.jpg",
        "skipped            Empty input file       ./k-empty.jpg",
        "skipped            the Exif width is stored as type 40963   ./l-overlapping.jpg",
        "skipped            the Exif width is stored as LONG with a count of 0   ./m-exif-ifd-is-ifd0.jpg",
        "skipped            no Exif sizes          ./n-exif-ifd-cut.jpg",
        "skipped            Not a JPEG file: starts with 0x47 0x49   ./o-gif-with-exif.jpg",
    };
    std::vector<std::string> native = want;
    for (std::string& line : native)
        line.replace(line.find("./"), 2, Native("./"));
    EXPECT_EQ(Lines(run.out), native);
    EXPECT_EQ(run.err.substr(0, run.err.find(" in ")), "4 need correcting, 1 right, 10 skipped, 0 failed");

    run = RunCli({"correct", "--json", "-r", "."}, {}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err.substr(0, run.err.find(" in ")), "4 corrected, 1 right, 10 skipped, 0 failed");
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), CliFixtures().size());
    struct Want {
        std::size_t line;
        const char* outcome;
        const char* exif;
        const char* frame;
        const char* reason;
    } fields[] = {
        {0, "\"right\"", "[64,48]", "[64,48]", "null"},
        {1, "\"corrected\"", "[1600,1200]", "[64,48]", "null"},
        {6, "\"skipped\"", "null", "[30,20]", "\"no Exif sizes\""},
        {7, "\"skipped\"", "null", "null", "\"Not a JPEG file: starts with 0x89 0x50\""},
        {8, "\"corrected\"", "[1600,1200]", "[64,48]",
         "\"note: Corrupt JPEG data: 2 extraneous bytes before marker 0xc0\""},
        {11, "\"skipped\"", "null", "[16,8]", "\"the Exif width is stored as type 40963\""},
        {14, "\"skipped\"", "[300,200]", "null", "\"Not a JPEG file: starts with 0x47 0x49\""},
    };
    for (const Want& w : fields) {
        const std::string& line = lines[w.line];
        EXPECT_EQ(JsonField(line, "path"), Native("./") + CliFixtures()[w.line].name);
        EXPECT_EQ(JsonRaw(line, "outcome"), w.outcome) << line;
        EXPECT_EQ(JsonRaw(line, "exif"), w.exif) << line;
        EXPECT_EQ(JsonRaw(line, "frame"), w.frame) << line;
        EXPECT_EQ(JsonRaw(line, "reason"), w.reason) << line;
    }

    // Corrected, they are right; nothing else changed.
    run = RunCli({"check", "--json", "-r", "."}, {}, dir.path());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string before = JsonField(lines[i], "outcome");
        EXPECT_EQ(JsonField(Lines(run.out).at(i), "outcome"), before == "corrected" ? "right" : before)
            << i;
        if (before != "corrected") {
            EXPECT_EQ(ReadFileBytes(dir.path() + "/" + CliFixtures()[i].name), CliFixtures()[i].bytes) << i;
        }
    }
}

namespace {

// The name a column's path stands for: the escapes read back.
std::string Unescape(const std::string& shown)
{
    std::string out;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\\' || i + 1 >= shown.size()) {
            out += shown[i];
            continue;
        }
        const char kind = shown[++i];
        if (kind == 'n' || kind == 't' || kind == 'r') {
            out += kind == 'n' ? '\n' : kind == 't' ? '\t' : '\r';
        } else if (kind == '\\') {
            out += '\\';
        } else if (kind == 'x') {
            out += static_cast<char>(std::stoul(shown.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (kind == 'u') {
            const unsigned long c = std::stoul(shown.substr(i + 1, 4), nullptr, 16);
            if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            }
            out += static_cast<char>(0x80 | (c & 0x3F));
            i += 4;
        } else {
            out += '\\';
            out += kind;
        }
    }
    return out;
}

}  // namespace

// Every name gets its own column text, which a terminal shows as it is and
// which reads back to that name alone.
TEST(CliOutput, ColumnPathsAreUnambiguousAndSafeOnATerminal)
{
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"new\nline.jpg", "new\\nline.jpg"},
        {"0xff\xff.jpg", "0xff\\xff.jpg"},
        {"csi\xc2\x9b" "31m.jpg", "csi\\u009b31m.jpg"},        // U+009B, a terminal's CSI
        {"gpj.\xe2\x80\xae" "evil.jpg", "gpj.\\u202eevil.jpg"},  // U+202E, right-to-left override
        {"\xd8\x9c\xe2\x80\x8e\xe2\x81\xa6\xe2\x81\xa9.jpg", "\\u061c\\u200e\\u2066\\u2069.jpg"},
        {"\x1b[2J\x7f.jpg", "\\x1b[2J\\x7f.jpg"},
        {"相片 é.jpg", "相片 é.jpg"},  // printable text as it is
        {"\xe2\x80\xaf.jpg", "\xe2\x80\xaf.jpg"},  // U+202F, a space that steers nothing
#ifndef _WIN32
        // The backslash is doubled, so no name can look like an escape.
        {"new\\nline.jpg", "new\\\\nline.jpg"},
        {"0xff\\xff.jpg", "0xff\\\\xff.jpg"},
        {"a\\u202e.jpg", "a\\\\u202e.jpg"},
        {"\\", "\\\\"},
#endif
    };
    std::set<std::string> seen;
    for (const auto& c : cases) {
        cli::FileResult result;
        result.path = c.name;
        result.verdict = cli::Verdict::Failed;
        result.reason = "x";
        const std::string line = cli::TextLine(result, JobMode::Correct);
        const std::string shown = line.substr(35, line.size() - 36);
        EXPECT_EQ(shown, c.shown) << c.shown;
        EXPECT_EQ(Unescape(shown), c.name) << c.shown;
        EXPECT_TRUE(seen.insert(shown).second) << c.shown;
        for (const unsigned char ch : shown)
            EXPECT_TRUE(ch >= 0x20 && ch != 0x7F) << c.shown;
    }
}

TEST(CliOutput, QuietKeepsOnlyFailures)
{
    TempDir dir;
    WriteFixtures(dir);
    const ProgramRun run = RunCli({"correct", "-q", "-r", ".", "none.jpg"}, {}, dir.path());
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(Lines(run.out).size(), 1u) << run.out;
    EXPECT_EQ(Lines(run.out)[0].substr(0, 6), "failed");
    EXPECT_EQ(run.err, "");
}

// check as a gate: a status of its own when some file needs correcting and
// none failed; correct keeps 0 for a run without failures.
TEST(CliOutput, CheckExitsThreeWhenAFileNeedsCorrecting)
{
    TempDir dir;
    dir.Write("right.jpg", MakeExifJpeg(64, 48, 64, 48));
    dir.Write("stale.jpg", MakeExifJpeg(64, 48, 1, 1));
    dir.Write("no-exif.jpg", MakeJpeg(20, 10));
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"check", "right.jpg", "no-exif.jpg"}, 0},
        {{"check", "right.jpg", "stale.jpg"}, 3},
        {{"check", "-q", "stale.jpg"}, 3},
        {{"check", "--json", "stale.jpg"}, 3},
        {{"check", "stale.jpg", "none.jpg"}, 1},  // a failure says more
        {{"correct", "stale.jpg"}, 0},
        {{"check", "stale.jpg"}, 0},               // corrected now
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args)
            line += arg + " ";
        EXPECT_EQ(RunCli(c.args, {}, dir.path()).status, c.status) << line;
    }
}

TEST(CliOutput, ManyJobsGiveTheOutputAndFilesOfOne)
{
    // Each fixture many times over, a few paths twice, a missing one: the
    // order is the input's and a path named twice is worked on once at a time.
    std::string list;
    TempDir one, eight;
    for (const TempDir* dir : {&one, &eight})
        for (int copy = 0; copy < 20; ++copy)
            for (const Fixture& f : CliFixtures())
                dir->Write(std::to_string(copy) + f.name, f.bytes);
    for (int copy = 0; copy < 20; ++copy) {
        for (const Fixture& f : CliFixtures())
            list += std::to_string(copy) + f.name + "\n";
        list += "0b-stale.jpg\nnone.jpg\n";
    }
    for (const char* command : {"check", "correct"}) {
        const ProgramRun a = RunCli({command, "--jobs", "1", "--files-from", "-"}, list, one.path());
        const ProgramRun b = RunCli({command, "--jobs", "8", "--files-from", "-"}, list, eight.path());
        EXPECT_EQ(a.status, 1);
        EXPECT_EQ(b.status, 1);
        EXPECT_EQ(Lines(a.out).size(), 20 * (CliFixtures().size() + 2));
        EXPECT_EQ(a.out, b.out) << command;
    }
    for (int copy = 0; copy < 20; ++copy)
        for (const Fixture& f : CliFixtures()) {
            const std::string name = "/" + std::to_string(copy) + f.name;
            EXPECT_EQ(ReadFileBytes(one.path() + name), ReadFileBytes(eight.path() + name)) << name;
        }
}

#ifndef _WIN32
namespace {

struct Times {
    timespec accessed, modified;
    bool operator==(const Times& o) const
    {
        return accessed.tv_sec == o.accessed.tv_sec && accessed.tv_nsec == o.accessed.tv_nsec
               && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

Times TimesOf(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return {st.st_atim, st.st_mtim};
}

// Two days old, the access time before the modification: a read would
// move the access time under any atime rule.
void MakeOld(const std::string& path)
{
    const timespec times[2] = {{1600000000, 123456789}, {1600000100, 987654321}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace

TEST(CliOutput, CheckOpensNothingForWritingAndLeavesTimesAlone)
{
    TempDir dir;
    WriteFixtures(dir);
    std::vector<Times> before;
    for (const Fixture& f : CliFixtures()) {
        MakeOld(dir.path() + "/" + f.name);
        before.push_back(TimesOf(dir.path() + "/" + f.name));
    }
    // Read by their owner, who may keep the access time.
    EXPECT_EQ(RunCli({"check", "-r", dir.path()}).status, 3);
    for (std::size_t i = 0; i < CliFixtures().size(); ++i) {
        const std::string path = dir.path() + "/" + CliFixtures()[i].name;
        EXPECT_TRUE(TimesOf(path) == before[i]) << path;  // before the test's own read
        EXPECT_EQ(ReadFileBytes(path), CliFixtures()[i].bytes) << path;
    }

    // Read-only, for a user that this stops: check reads them all, and
    // correct fails on each one it would write.
    ShareFolder(dir.path());
    for (const Fixture& f : CliFixtures())
        ShareFile(dir.path() + "/" + f.name, false);
    const std::string failure = RunUnprivileged([&]() -> std::string {
        ProgramRun run = RunCli({"check", "-r", dir.path()});
        if (run.status != 3 || run.out.find("failed") != std::string::npos)
            return "check: " + run.out;
        run = RunCli({"correct", "-r", dir.path()});
        if (run.status != 1 || run.out.find("failed      Permission denied      " + dir.path() + "/b-stale.jpg\n")
                                   == std::string::npos)
            return "correct: " + run.out;
        return "";
    });
    EXPECT_EQ(failure, "");
    for (const Fixture& f : CliFixtures())
        EXPECT_EQ(ReadFileBytes(dir.path() + "/" + f.name), f.bytes) << f.name;
}

// The line's pace by a clock the test moves: none in the run's first tenth of
// a second, then at most ten redraws a second however often it is asked.
TEST(CliOutput, ProgressLineAtMostTenTimesASecond)
{
    using cli::ProgressPace;
    const ProgressPace::Clock::time_point start{};
    ProgressPace pace(start);
    std::vector<int> drawnAt;  // milliseconds into the run
    for (int ms = 0; ms <= 2000; ms += 7) {
        const auto now = start + std::chrono::milliseconds(ms);
        if (pace.Due(now)) {
            pace.Drawn(now);
            drawnAt.push_back(ms);
        }
    }
    ASSERT_FALSE(drawnAt.empty());
    EXPECT_GE(drawnAt.front(), 100);
    EXPECT_LT(drawnAt.front(), 107);
    for (std::size_t i = 1; i < drawnAt.size(); ++i)
        EXPECT_GE(drawnAt[i] - drawnAt[i - 1], 100) << i;
    EXPECT_GE(drawnAt.size(), 17u);  // asked every 7 ms: each drawing within 7 ms of being due
    EXPECT_LE(drawnAt.size(), 19u);
}

TEST(CliOutput, ProgressLineOnATerminalIsWipedBeforeTheSummary)
{
    TempDir dir;
    const std::string path = dir.Write("a.jpg", MakeExifJpeg(64, 48, 64, 48));
    ProgramCall call;
    call.args = {"check", "--files-from", "-"};
    call.errorToTerminal = true;
    Child child(CliProgram(), call);
    // The run waits for its list meanwhile: it draws the line, however long
    // the machine takes to get there.
    child.Write(path + "\n");
    ASSERT_NE(child.AwaitError("files/s").find("files/s"), std::string::npos);
    for (int i = 1; i < 12; ++i)
        child.Write(path + "\n");
    const ProgramRun run = child.Wait();

    EXPECT_EQ(Lines(run.out).size(), 12u);  // standard output as it would be anyway
    // Each drawing goes over the last from the line's start; the last is
    // wiped before the summary.
    const std::size_t last = run.err.rfind('\r');
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(run.err.substr(last + 1, run.err.find(" in ") - last - 1), "0 need correcting, 12 right, 0 skipped, 0 failed");
    EXPECT_EQ(run.err.find_first_not_of(' ', run.err.rfind('\r', last - 1) + 1), last) << "not wiped";
}

TEST(CliOutput, KeepMtimePutsTheModificationTimeBack)
{
    TempDir dir;
    const std::string kept = dir.Write("kept.jpg", MakeExifJpeg(64, 48, 1, 1));
    const std::string moved = dir.Write("moved.jpg", MakeExifJpeg(64, 48, 1, 1));
    MakeOld(kept);
    MakeOld(moved);
    const Times old = TimesOf(kept);
    EXPECT_EQ(RunCli({"correct", "--keep-mtime", kept}).status, 0);
    EXPECT_EQ(RunCli({"correct", moved}).status, 0);
    EXPECT_EQ(ReadFileBytes(kept), MakeExifJpeg(64, 48, 64, 48));
    EXPECT_EQ(TimesOf(kept).modified.tv_sec, old.modified.tv_sec);
    EXPECT_EQ(TimesOf(kept).modified.tv_nsec, old.modified.tv_nsec);
    EXPECT_NE(TimesOf(moved).modified.tv_sec, old.modified.tv_sec);
}

TEST(CliOutput, RecursiveTakesLinksUnderTheFolderOnlyWithL)
{
    TempDir dir;
    const std::string d = dir.path();
    const Bytes jpeg = MakeExifJpeg(64, 48, 64, 48);
    for (const char* name : {"tree/b.jpg", "tree/b/x.JPEG", "tree/B.jpg", "tree/b-c.jpg", "tree/notes.txt",
                             "tree/locked/y.jpg", "elsewhere/o.jpg"})
        dir.Write(name, jpeg);
    ASSERT_EQ(symlink((d + "/elsewhere").c_str(), (d + "/tree/away").c_str()), 0);
    ASSERT_EQ(symlink(d.c_str(), (d + "/tree/b/up").c_str()), 0);
    ASSERT_EQ(symlink((d + "/elsewhere/o.jpg").c_str(), (d + "/tree/link.jpg").c_str()), 0);
    ShareFolder(d);
    for (const char* folder : {"/tree", "/tree/b", "/elsewhere"})
        ShareFolder(d + folder);
    chmod((d + "/tree/locked").c_str(), 0700);

    auto row = [](const std::string& outcome, const std::string& middle, const std::string& path) {
        std::string text = middle;
        text.resize(20, ' ');
        return outcome + std::string(16 - outcome.size() + 3, ' ') + text + "   " + path;
    };
    const std::string t = d + "/tree";
    std::vector<std::string> plain = {row("right", "64x48", t + "/B.jpg"), row("right", "64x48", t + "/b-c.jpg"),
                                      row("right", "64x48", t + "/b.jpg"), row("right", "64x48", t + "/b/x.JPEG"),
                                      row("skipped", "link", t + "/link.jpg"),
                                      row("failed", "Permission denied", t + "/locked")};
    // With -L the link to a file is taken, and the links to folders followed.
    std::vector<std::string> followed = plain;
    followed[4] = row("right", "64x48", t + "/link.jpg");
    followed.insert(followed.begin() + 1, row("right", "64x48", t + "/away/o.jpg"));
    // Through b/up, the whole folder again: the tree itself is met once more
    // and not read twice, elsewhere/ is already read through away/.
    const std::string failure = RunUnprivileged([&]() -> std::string {
        ProgramRun run = RunCli({"check", "-r", t});
        if (Lines(run.out) != plain || run.status != 1)
            return "without -L:\n" + run.out;
        run = RunCli({"check", "-r", "-L", t});
        if (Lines(run.out) != followed)
            return "with -L:\n" + run.out;
        return "";
    });
    EXPECT_EQ(failure, "");
}
#endif

TEST(CliOutput, JsonNamesReadBackAsTheirBytes)
{
    // Each name, written as a JSON line and parsed back, is the path's bytes
    // again; the line holds no raw control byte, so it stays one line.
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"plain", "photos/a.jpg"},
        {"quote", "say \"cheese\".jpg"},
        {"backslash", "C:\\photos\\a.jpg"},
        {"quote after backslash", "a\\\".jpg"},
        {"control bytes", std::string("a\nb\rc\td\be\ff") + '\x01' + '\x1f' + '\x7f' + ".jpg"},
        {"NUL", std::string("a") + '\0' + "b.jpg"},
        {"UTF-8", "照片/été.jpg"},
        {"not UTF-8", "a\xff\xfe\xc3.jpg"},
        {"overlong and surrogate forms", "\xc0\xaf\xed\xa0\x80.jpg"},
        {"cut sequence at the end", "a.jpg\xe6\x97"},
    };
    for (const auto& c : cases) {
        cli::FileResult result;
        result.path = c.path;
        result.verdict = cli::Verdict::Skipped;
        result.reason = c.path;  // the reason is written the same way
        const std::string line = cli::JsonLine(result);
        ASSERT_FALSE(line.empty()) << c.name;
        EXPECT_EQ(line.back(), '\n') << c.name;
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            EXPECT_GE(static_cast<unsigned char>(line[i]), 0x20u) << c.name << " at " << i;
        EXPECT_EQ(JsonField(line, "path"), c.path) << c.name;
        EXPECT_EQ(JsonField(line, "reason"), c.path) << c.name;
        EXPECT_EQ(JsonRaw(line, "outcome"), "\"skipped\"") << c.name;
    }
}
