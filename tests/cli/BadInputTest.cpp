// quorvale-cli given what it must refuse, pass over or report, and stopped
// from outside: Ctrl+C, and a reader that goes away.
#include "cli/CliRun.h"
#include "cli/Format.h"
#include "engine/Numbers.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// One line of check's columns.
std::string Row(const std::string& outcome, const std::string& middle, const std::string& path)
{
    std::string row = outcome;
    row.resize(16, ' ');
    std::string text = middle;
    if (text.size() < 20)
        text.resize(20, ' ');
    return row + "   " + text + "   " + path;
}

}  // namespace

TEST(CliBadInput, RefusedPassedOverOrReported)
{
    TempDir dir;
    const std::string d = dir.path();
    const std::string good = dir.Write("good.jpg", MakeExifJpeg(64, 48, 64, 48));
    dir.Write("sub/a.jpg", MakeExifJpeg(64, 48, 1, 1));
    ASSERT_EQ(mkfifo((d + "/fifo.jpg").c_str(), 0600), 0);
    ASSERT_EQ(symlink("none.jpg", (d + "/dangling.jpg").c_str()), 0);
    ASSERT_EQ(symlink("loop2.jpg", (d + "/loop1.jpg").c_str()), 0);
    ASSERT_EQ(symlink("loop1.jpg", (d + "/loop2.jpg").c_str()), 0);
    const std::string newline = dir.Write("new\nline.jpg", MakeExifJpeg(64, 48, 1, 1));
    const std::string notUtf8 = dir.Write("bad\xff\xc3.jpg", MakeExifJpeg(64, 48, 1, 1));
    const std::string tooLong = d + "/" + std::string(255, 'x') + std::string(16, '/') + std::string(3900, 'y');
    // A socket, bound so that it exists on disk.
    const std::string socketPath = d + "/socket.jpg";
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool bound = socketPath.size() < sizeof address.sun_path
                       && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;

    const std::string usage = "Usage: quorvale-cli check|correct [OPTION]... PATH...";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> out;
        std::string errStart;  // the first line of standard error
    } cases[] = {
        {"unknown option", {"check", "--frobnicate", good}, 2, {}, "quorvale-cli: unknown option '--frobnicate'"},
        {"unknown short option", {"check", "-rx", good}, 2, {}, "quorvale-cli: unknown option '-x'"},
        {"no command", {good}, 2, {}, "quorvale-cli: unknown command '" + good + "' (check, correct or undo)"},
        {"no path", {"correct", "-r"}, 2, {}, "quorvale-cli: no path (name files or folders, or --files-from a list)"},
        {"bad --jobs", {"check", "--jobs", "0", good}, 2, {}, "quorvale-cli: --jobs takes a number from 1 to 256, not '0'"},
        {"list that cannot be read", {"check", "--files-from", d + "/none.txt"}, 2, {},
         "quorvale-cli: cannot read the list " + d + "/none.txt: No such file or directory"},
        {"missing file", {"check", d + "/none.jpg", good}, 1,
         {Row("failed", "No such file or directory", d + "/none.jpg"), Row("right", "64x48", good)}, "0 need"},
        {"folder without -r", {"check", d + "/sub"}, 0,
         {Row("skipped", "a folder; -r takes the JPEG files under it", d + "/sub")}, "0 need"},
        {"FIFO, device and socket, without waiting",
         {"check", d + "/fifo.jpg", "/dev/null", socketPath}, 0,
         {Row("skipped", "not a regular file", d + "/fifo.jpg"), Row("skipped", "not a regular file", "/dev/null"),
          Row(bound ? "skipped" : "failed", bound ? "not a regular file" : "No such device or address", socketPath)},
         "0 need"},
        {"dangling link", {"check", d + "/dangling.jpg"}, 1,
         {Row("failed", "No such file or directory", d + "/dangling.jpg")}, "0 need"},
        {"link loop", {"check", "-r", d + "/loop1.jpg"}, 1,
         {Row("failed", "Too many levels of symbolic links", d + "/loop1.jpg")}, "0 need"},
        {"name with a line end, in one line", {"check", newline}, 3,
         {Row("needs correcting", "1x1 -> 64x48", d + "/new\\nline.jpg")}, "1 needs correcting"},
        {"name not UTF-8, escaped", {"check", notUtf8}, 3,
         {Row("needs correcting", "1x1 -> 64x48", d + "/bad\\xff\\xc3.jpg")}, "1 needs"},
        {"path over the limit, whole", {"check", tooLong}, 1, {Row("failed", "File name too long", tooLong)},
         "0 need correcting, 0 right, 0 skipped, 1 failed in "},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(Lines(run.out), c.out) << c.name;
        EXPECT_EQ(run.err.compare(0, c.errStart.size(), c.errStart), 0) << c.name << ": " << run.err;
        if (c.status == 2) {
            EXPECT_EQ(Lines(run.err).at(1), usage) << c.name;
        }
    }
    close(s);

    // Names no line can hold come through the JSON output exactly.
    for (const std::string& path : {newline, notUtf8}) {
        const ProgramRun run = RunCli({"correct", "--json", path});
        ASSERT_EQ(Lines(run.out).size(), 1u) << run.out;
        EXPECT_EQ(JsonField(run.out, "path"), path);
        EXPECT_EQ(JsonField(run.out, "outcome"), "corrected");
        EXPECT_EQ(ReadFileBytes(path), MakeExifJpeg(64, 48, 64, 48));
    }
    // And from a NUL-separated list.
    const ProgramRun run = RunCli({"check", "--json", "--files-from", "-", "-0"}, newline + '\0' + notUtf8 + '\0');
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(JsonField(lines[0], "path"), newline);
    EXPECT_EQ(JsonField(lines[1], "path"), notUtf8);
}

TEST(CliBadInput, CtrlCStopsBetweenFilesAndLeavesNoneHalfWritten)
{
    TempDir dir;
    constexpr int kFiles = 1000;
    std::string list;
    for (int i = 0; i < kFiles; ++i)
        list += dir.Write("f" + std::to_string(i) + ".jpg", MakeExifJpeg(64, 48, 1, 1)) + "\n";

    // The paths come through a pipe, which the run reads as they come: half
    // of them, then Ctrl+C once the first results are out, then the rest.
    ProgramCall call;
    call.args = {"correct", "--json", "--jobs", "4", "--files-from", "-"};
    Child child(CliProgram(), call);
    child.Write(list.substr(0, list.size() / 2));
    child.AwaitOutput(1);
    child.Signal(SIGINT);
    child.Write(list.substr(list.size() / 2));
    const ProgramRun run = child.Wait();

    EXPECT_EQ(run.status, 130);
    const std::vector<std::string> err = Lines(run.err);
    ASSERT_EQ(err.size(), 2u) << run.err;
    EXPECT_EQ(err[0], "quorvale-cli: stopped by Ctrl+C");
    const std::vector<std::string> lines = Lines(run.out);
    EXPECT_EQ(err[1].substr(0, err[1].find(" corrected")), std::to_string(lines.size()));
    EXPECT_LT(lines.size(), static_cast<std::size_t>(kFiles));

    // Every file reported is corrected, every other one untouched.
    std::vector<bool> reported(kFiles);
    for (const std::string& line : lines) {
        EXPECT_EQ(JsonField(line, "outcome"), "corrected") << line;
        const std::string path = JsonField(line, "path");
        reported[static_cast<std::size_t>(std::stoi(path.substr(path.rfind('f') + 1)))] = true;
    }
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(ReadFileBytes(dir.path() + "/f" + std::to_string(i) + ".jpg"),
                  reported[static_cast<std::size_t>(i)] ? MakeExifJpeg(64, 48, 64, 48) : MakeExifJpeg(64, 48, 1, 1))
            << i;
}

TEST(CliBadInput, AClosedPipeEndsTheRunQuietly)
{
    TempDir dir;
    const std::string path = dir.Write("a.jpg", MakeExifJpeg(64, 48, 1, 1));
    // Far more output than a pipe holds: the run waits for the reader.
    std::string list;
    for (int i = 0; i < 5000; ++i)
        list += path + "\n";
    WriteFileBytes(dir.path() + "/list", Bytes(list.begin(), list.end()));
    ProgramCall call;
    call.args = {"check", "--files-from", dir.path() + "/list"};
    Child child(CliProgram(), call);
    child.AwaitOutput(1);
    child.CloseOutput();
    const ProgramRun run = child.Wait();
    EXPECT_EQ(run.status, 141);
    EXPECT_EQ(run.err, "");
}

// Lists as they come wrong: each read as written, no file worked on that the
// list does not name, nothing after a NUL touched, and no line so long that
// it takes the memory.
TEST(CliBadInput, ListsAreReadAsWritten)
{
    TempDir dir;
    const Bytes stale = MakeExifJpeg(64, 48, 1, 1);
    const Bytes fixed = MakeExifJpeg(64, 48, 64, 48);
    const std::string a = dir.Write("a.jpg", stale);
    const std::string b = dir.Write("b.jpg", stale);
    const std::string c = dir.Write("c.jpg", stale);
    const std::string huge(300000, 'x');
    const std::string cut = std::string(256, 'x') + "...";
    auto row = [](const std::string& outcome, const std::string& middle, const std::string& path) {
        std::string text = middle;
        if (text.size() < 20)
            text.resize(20, ' ');
        return outcome + std::string(9 - outcome.size() + 3, ' ') + text + "   " + path;
    };
    const std::string corrected = "1x1 -> 64x48";
    const std::string nul(1, '\0');
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string list;
        int status;
        std::vector<std::string> out;
        std::string errStart;
        std::vector<bool> touched;  // a, b, c
    } cases[] = {
        {"a NUL without -0: what came before runs, nothing from its line on", {},
         a + "\n" + b + nul + "junk\n" + c + "\n", 2, {row("corrected", corrected, a)},
         "quorvale-cli: the list holds NUL bytes; use -0", {true, false, false}},
        {"find -print0 read without -0", {}, a + nul + b + nul, 2, {},
         "quorvale-cli: the list holds NUL bytes; use -0", {false, false, false}},
        {"an over-long line, then more", {}, a + "\n" + huge + "\n" + b + "\n", 1,
         {row("corrected", corrected, a), row("failed", "File name too long", cut), row("corrected", corrected, b)},
         "2 corrected, 0 right, 0 skipped, 1 failed", {true, true, false}},
        {"an over-long name with -0", {"-0"}, a + nul + huge + nul + c + nul, 1,
         {row("corrected", corrected, a), row("failed", "File name too long", cut), row("corrected", corrected, c)},
         "2 corrected", {true, false, true}},
        {"empty lines", {}, "\n\n" + b + "\n\n\n", 0, {row("corrected", corrected, b)}, "1 corrected",
         {false, true, false}},
        // A Windows line end is a name's last character on Linux.
        {"CRLF", {}, c + "\r\n", 1, {row("failed", "No such file or directory", c + "\\r")}, "0 corrected",
         {false, false, false}},
    };
    for (const Case& c0 : cases) {
        for (const std::string& path : {a, b, c})
            WriteFileBytes(path, stale);
        std::vector<std::string> args = {"correct", "--files-from", "-"};
        args.insert(args.end(), c0.options.begin(), c0.options.end());
        const ProgramRun run = RunCli(args, c0.list);
        EXPECT_EQ(run.status, c0.status) << c0.name;
        EXPECT_EQ(Lines(run.out), c0.out) << c0.name;
        EXPECT_EQ(run.err.compare(0, c0.errStart.size(), c0.errStart), 0) << c0.name << ": " << run.err;
        const std::string paths[] = {a, b, c};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ReadFileBytes(paths[i]) == fixed, c0.touched[static_cast<std::size_t>(i)]) << c0.name << " " << i;
    }

    // Devices: an empty one is an empty list; endless zeros are NULs without
    // -0, and with -0 an endless run of empty names that a signal stops.
    ProgramRun run = RunCli({"check", "--files-from", "/dev/null"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    run = RunCli({"check", "--files-from", "/dev/zero"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(Lines(run.err).at(0), "quorvale-cli: the list holds NUL bytes; use -0");
    ProgramCall call;
    call.args = {"check", "--files-from", "/dev/zero", "-0"};
    call.errorToTerminal = true;  // its progress line says the run is under way
    Child child(CliProgram(), call);
    ASSERT_NE(child.AwaitError("files/s").find("files/s"), std::string::npos);
    child.Signal(SIGTERM);
    run = child.Wait();
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 143);
    EXPECT_NE(run.err.find("\rquorvale-cli: stopped by SIGTERM\n"), std::string::npos) << run.err;
}

// Each signal that asks a program to stop, sent while a file is held between
// its two values: the file is finished whole, no other is begun, and the run
// ends with its summary and the signal's status. Sent twice: the second
// cannot end the program inside the write either.
TEST(CliBadInput, EverySignalStopsBetweenFilesNeverBetweenTwoValues)
{
    const Bytes stale = FarApartJpeg(1, 1);
    const Bytes fixed = FarApartJpeg(40, 30);
    const struct {
        int signal;
        const char* words;
        int status;
    } cases[] = {{SIGINT, "Ctrl+C", 130}, {SIGTERM, "SIGTERM", 143}, {SIGHUP, "SIGHUP", 129}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string a = dir.Write("a.jpg", stale);
        const std::string b = dir.Write("b.jpg", stale);
        const std::string marker = dir.path() + "/held";
        ProgramCall call;
        call.args = {marker, "correct", "--json", "--jobs", "1", a, b};
        Child child(ProgramBeside("quorvale_cli_held"), call);
        for (int waited = 0; waited < 60000 && !std::filesystem::exists(marker); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(std::filesystem::exists(marker)) << c.words;
        child.Signal(c.signal);
        child.Signal(c.signal);
        const ProgramRun run = child.Wait();
        EXPECT_EQ(run.status, c.status) << c.words;
        EXPECT_EQ(ReadFileBytes(a), fixed) << c.words;
        EXPECT_EQ(ReadFileBytes(b), stale) << c.words;
        ASSERT_EQ(Lines(run.out).size(), 1u) << c.words << run.out;
        EXPECT_EQ(JsonField(run.out, "outcome"), "corrected");
        EXPECT_EQ(Lines(run.err), (std::vector<std::string>{std::string("quorvale-cli: stopped by ") + c.words,
                                                            Lines(run.err).back()}))
            << c.words;
        const std::string summary = "1 corrected, 0 right, 0 skipped, 0 failed in ";
        EXPECT_EQ(Lines(run.err).back().substr(0, summary.size()), summary) << c.words;
    }
}

// Ctrl+C while what was written is brought to the disk: the first request is
// noted (the values are all in by then), a second ends the program at once.
TEST(CliBadInput, ASecondCtrlCDuringTheFinalFlushEndsTheProgramAtOnce)
{
    TempDir dir;
    const std::string a = dir.Write("a.jpg", MakeExifJpeg(40, 30, 1, 1));
    const std::string marker = dir.path() + "/flushing";
    ProgramCall call;
    call.args = {"--at-flush", marker, "correct", a};
    call.timeoutSeconds = 30;  // held for a minute unless ended
    Child child(ProgramBeside("quorvale_cli_held"), call);
    for (int waited = 0; waited < 60000 && !std::filesystem::exists(marker); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(std::filesystem::exists(marker));
    // Two of a kind sent at once may reach it as one: the second is another.
    child.Signal(SIGINT);
    child.Signal(SIGTERM);
    const ProgramRun run = child.Wait();
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(Lines(run.err).back(), "quorvale-cli: stopped while bringing the corrections to the disk");
    EXPECT_EQ(ReadFileBytes(a), MakeExifJpeg(40, 30, 40, 30));
}

// Output under a file size limit: a write past it fails as a full disk's
// does, with the output's message and exit 1, instead of SIGXFSZ ending the
// program without a word.
TEST(CliBadInput, AFileSizeLimitOnTheOutputIsAFailedWrite)
{
    TempDir dir;
    for (int i = 0; i < 40; ++i)
        dir.Write("f" + std::to_string(i) + ".jpg", MakeExifJpeg(16, 8, 1, 1));
    ProgramCall call;
    call.args = {"-c", "ulimit -f 1; exec \"$0\" \"$@\" > out", CliProgram(), "check", "--json", "-r", "."};
    call.folder = dir.path();
    const ProgramRun run = RunProgram("/bin/sh", call);
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> err = Lines(run.err);
    ASSERT_EQ(err.size(), 2u) << run.err;
    EXPECT_EQ(err[0], "quorvale-cli: writing the output: File too large; stopped; the output is incomplete");
}

// Output into a full disk: the run stops at once, the files in hand are
// finished, and standard error counts every file corrected, written out or not.
TEST(CliBadInput, OutputThatCannotBeWrittenStopsTheRunAndSaysSo)
{
    TempDir dir;
    const Bytes stale = MakeExifJpeg(16, 8, 1, 1);
    const Bytes fixed = MakeExifJpeg(16, 8, 16, 8);
    constexpr int kFiles = 3000;  // far more lines than one write of the output
    std::string list;
    for (int i = 0; i < kFiles; ++i)
        list += dir.Write("f" + std::to_string(i) + ".jpg", stale) + "\n";
    WriteFileBytes(dir.path() + "/list", Bytes(list.begin(), list.end()));

    ProgramCall call;
    call.args = {"-c", "exec \"$0\" \"$@\" > /dev/full", CliProgram(), "correct", "--json", "--jobs", "4",
                 "--files-from", dir.path() + "/list"};
    const ProgramRun run = RunProgram("/bin/sh", call);
    int onDisk = 0;
    for (int i = 0; i < kFiles; ++i) {
        const Bytes now = ReadFileBytes(dir.path() + "/f" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(now == fixed || now == stale) << i;
        onDisk += now == fixed ? 1 : 0;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_LT(onDisk, kFiles);
    const std::vector<std::string> err = Lines(run.err);
    ASSERT_EQ(err.size(), 2u) << run.err;
    EXPECT_EQ(err[0], "quorvale-cli: writing the output: No space left on device; stopped, " +
                          GroupDigits(static_cast<std::uint64_t>(onDisk)) + " files corrected in all; the output is incomplete");
    EXPECT_EQ(err[1].substr(0, err[1].find(' ')), GroupDigits(static_cast<std::uint64_t>(onDisk)));
}

// Memory that runs out (here the threads' stacks under a small address space)
// ends the run with a message and exit 1, never with an abort.
TEST(CliBadInput, OutOfMemoryEndsTheRunWithAMessage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    TempDir dir;
    const std::string a = dir.Write("a.jpg", MakeExifJpeg(64, 48, 1, 1));
    ProgramCall call;
    call.args = {"-c", "ulimit -v 200000 && exec \"$0\" \"$@\"", CliProgram(), "check", "--jobs", "256", a};
    const ProgramRun run = RunProgram("/bin/sh", call);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err).at(0), "quorvale-cli: out of memory; stopped");
#endif
}
