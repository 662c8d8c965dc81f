// The journal at its seams, with the program killed there (SIGKILL: no
// handler runs): each file is recorded before its first value is written,
// so whatever a kill left, undo puts it back byte for byte. Also a journal
// that stops being writable in the middle of a run, and names no other
// format keeps whole.
#include "cli/CliRun.h"
#include "engine/Journal.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace {

std::vector<engine::JournalRecord> Records(const std::string& journal)
{
    std::vector<engine::JournalRecord> records;
    std::ifstream in(journal, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        engine::JournalRecord r;
        if (engine::ParseJournalLine(line.data(), line.size(), r) == engine::JournalLine::Record)
            records.push_back(r);
    }
    return records;
}

}  // namespace

TEST(CliJournalKill, WhateverAKillLeftUndoPutsBack)
{
    const Bytes stale = FarApartJpeg(1, 1);
    const Bytes fixed = FarApartJpeg(40, 30);
    const struct {
        const char* name;
        const char* hold;  // where the program is held and killed; null: not killed
        bool fileWritten;  // a's width went in
        const char* undo;  // what undo says of a
    } cases[] = {
        {"between the record and the first value", "record:", false, "as-before"},
        {"between the two values", "", true, "undone"},
        {"after both", nullptr, true, "undone"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string a = dir.Write("a.jpg", stale);
        const std::string b = dir.Write("b.jpg", stale);
        const std::string journal = dir.path() + "/j.jsonl";
        if (c.hold) {
            const std::string marker = dir.path() + "/held";
            ProgramCall call;
            call.args = {c.hold + marker, "correct", "--jobs", "1", "-J", journal, a, b};
            Child child(ProgramBeside("quorvale_cli_held"), call);
            for (int waited = 0; waited < 60000 && !std::filesystem::exists(marker); ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(std::filesystem::exists(marker)) << c.name;
            child.Signal(SIGKILL);
            EXPECT_EQ(child.Wait().status, 128 + SIGKILL) << c.name;
            const Bytes now = ReadFileBytes(a);
            EXPECT_EQ(now != stale, c.fileWritten) << c.name;
            EXPECT_NE(now, fixed) << c.name;
            EXPECT_EQ(ReadFileBytes(b), stale) << c.name;
        } else {
            ASSERT_EQ(RunCli({"correct", "-q", "--jobs", "1", "-J", journal, a, b}).status, 0);
            EXPECT_EQ(ReadFileBytes(a), fixed);
        }
        const std::vector<engine::JournalRecord> records = Records(journal);
        // Killed, b's record may be there too (it shared a's flush), b
        // unwritten: undo finds it as before.
        ASSERT_GE(records.size(), c.hold ? 1u : 2u) << c.name;
        ASSERT_LE(records.size(), 2u) << c.name;
        EXPECT_EQ(records[0].path, std::filesystem::canonical(a).string()) << c.name;

        const ProgramRun undo = RunCli({"undo", "--json", journal});
        EXPECT_EQ(undo.status, 0) << c.name << undo.err;
        ASSERT_FALSE(Lines(undo.out).empty()) << c.name;
        EXPECT_EQ(JsonField(Lines(undo.out).back(), "outcome"), c.undo) << c.name;
        EXPECT_EQ(ReadFileBytes(a), stale) << c.name;
        EXPECT_EQ(ReadFileBytes(b), stale) << c.name;
    }
}

// The journal's file system full in the middle of a run (a file size limit
// stands in for it): the run stops with a message, and every file written
// has its record (records that share the failed flush may be there for files
// left unwritten); undo then puts back every one.
TEST(CliJournalKill, AJournalThatCannotBeWrittenStopsTheRun)
{
    TempDir dir;
    const Bytes stale = MakeExifJpeg(16, 8, 1, 1);
    const Bytes fixed = MakeExifJpeg(16, 8, 16, 8);
    const std::string journal = dir.path() + "/j.jsonl";
    ProgramCall call;
    call.args = {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", CliProgram(), "correct", "-q", "--jobs", "2",
                 "-J", journal};
    constexpr int kFiles = 20;
    for (int i = 0; i < kFiles; ++i)
        call.args.push_back(dir.Write("f" + std::to_string(i) + ".jpg", stale));
    const ProgramRun run = RunProgram("/bin/sh", call);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("quorvale-cli: writing the journal " + journal + ": "), std::string::npos) << run.err;
    int written = 0;
    for (int i = 0; i < kFiles; ++i) {
        const Bytes now = ReadFileBytes(dir.path() + "/f" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(now == stale || now == fixed) << i;
        written += now == fixed ? 1 : 0;
    }
    EXPECT_LT(written, kFiles);
    EXPECT_LE(static_cast<std::size_t>(written), Records(journal).size());
    const ProgramRun undo = RunCli({"undo", "-q", journal});
    EXPECT_EQ(undo.status, 0) << undo.err;
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(ReadFileBytes(dir.path() + "/f" + std::to_string(i) + ".jpg"), stale) << i;
}

// Names with line ends, quotes, backslashes, control bytes and bytes that
// are not UTF-8, through the journal and back.
TEST(CliJournalKill, HostileNamesRoundTrip)
{
    TempDir dir;
    const Bytes stale = MakeExifJpeg(16, 8, 1, 1);
    const std::string names[] = {"line\nend.jpg", "quote\"d.jpg", "back\\slash.jpg", std::string("ctl\x01\x1b[2J.jpg"),
                                 std::string("bad\xff\xfe.jpg"), "\xe4\xb8\xad \xf0\x9f\x93\xb7.jpg"};
    std::vector<std::string> args = {"correct", "-q", "-J", dir.path() + "/j.jsonl"};
    for (const std::string& name : names)
        args.push_back(dir.Write(name, stale));
    ASSERT_EQ(RunCli(args).status, 0);
    const ProgramRun undo = RunCli({"undo", "--json", dir.path() + "/j.jsonl"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    std::set<std::string> undone, expected;
    for (const std::string& line : Lines(undo.out))
        undone.insert(JsonField(line, "path"));
    for (const std::string& name : names) {
        expected.insert(dir.path() + "/" + name);
        EXPECT_EQ(ReadFileBytes(dir.path() + "/" + name), stale) << name;
    }
    EXPECT_EQ(undone, expected);
}

// Files waiting for their records stay open, held: while the journal's
// flush is held up, the files that wait may not take the open files a low
// limit leaves (ulimit -n). None fails for want of one; Ctrl+C then ends the
// run with every file whole.
TEST(CliJournalKill, FilesWaitingForTheJournalKeepWithinTheOpenFilesLimit)
{
    TempDir dir;
    const Bytes stale = FarApartJpeg(1, 1);
    const Bytes fixed = FarApartJpeg(40, 30);
    const std::string marker = dir.path() + "/held";
    ProgramCall call;
    call.args = {"-c", "ulimit -n 40; exec \"$0\" \"$@\"", ProgramBeside("quorvale_cli_held"), "record:" + marker,
                 "correct", "-J", dir.path() + "/j.jsonl"};
    constexpr int kFiles = 80;
    for (int i = 0; i < kFiles; ++i)
        call.args.push_back(dir.Write("f" + std::to_string(i) + ".jpg", stale));
    Child child("/bin/sh", call);
    for (int waited = 0; waited < 60000 && !std::filesystem::exists(marker); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(std::filesystem::exists(marker));
    // Time for the workers to measure every other file meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    child.Signal(SIGINT);
    const ProgramRun run = child.Wait();
    EXPECT_EQ(run.out.find("Too many open files"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("failed"), std::string::npos) << run.out;
    for (int i = 0; i < kFiles; ++i) {
        const Bytes now = ReadFileBytes(dir.path() + "/f" + std::to_string(i) + ".jpg");
        EXPECT_TRUE(now == stale || now == fixed) << i;
    }
}
