// correct --journal and undo as a user runs them: every file of a run put
// back byte for byte, each file found changed since left as it is and
// reported, the journal appended to, an undo undone.
#include "cli/CliRun.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

// The name at the end of a path, whichever separator the system gave it.
std::string Leaf(const std::string& path)
{
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::map<std::string, std::string> OutcomeByLeaf(const std::string& out)
{
    std::map<std::string, std::string> outcomes;
    for (const std::string& line : Lines(out))
        outcomes[Leaf(JsonField(line, "path"))] = JsonField(line, "outcome");
    return outcomes;
}

void Put(const std::string& path, std::size_t at, const Bytes& bytes)
{
    Bytes now = ReadFileBytes(path);
    std::copy(bytes.begin(), bytes.end(), now.begin() + static_cast<std::ptrdiff_t>(at));
    WriteFileBytes(path, now);
}

}  // namespace

// One run undone in each state its files can be found in: the same, a value
// changed since, gone, replaced by another file, one value new (a run cut
// between the two), already undone; and files the run did not write.
TEST(CliJournal, UndoPutsBackWhatIsTheRunsAndReportsTheRest)
{
    TempDir dir;
    const Bytes stale = MakeExifJpeg(16, 8, 1, 1);
    const Bytes fixed = MakeExifJpeg(16, 8, 16, 8);
    const std::string names[] = {"same.jpg", "changed.jpg", "gone.jpg", "replaced.jpg", "one-new.jpg", "undone.jpg"};
    std::vector<std::string> args = {"correct", "--json", "--jobs", "1", "--journal", dir.path() + "/run.jsonl"};
    for (const std::string& name : names)
        args.push_back(dir.Write(name, stale));
    args.push_back(dir.Write("right.jpg", fixed));
    const ProgramRun run = RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;

    Put(dir.path() + "/changed.jpg", HeightField(stale), Bytes{0, 0, 0x12, 0x34});
    std::filesystem::remove(std::filesystem::u8path(dir.path() + "/gone.jpg"));
    WriteFileBytes(dir.path() + "/other.jpg", fixed);
    std::filesystem::remove(std::filesystem::u8path(dir.path() + "/replaced.jpg"));
    std::filesystem::rename(std::filesystem::u8path(dir.path() + "/other.jpg"),
                            std::filesystem::u8path(dir.path() + "/replaced.jpg"));
    Put(dir.path() + "/one-new.jpg", HeightField(stale), Bytes{0, 0, 0, 1});
    WriteFileBytes(dir.path() + "/undone.jpg", stale);
    const Bytes changed = ReadFileBytes(dir.path() + "/changed.jpg");

    const ProgramRun undo = RunCli({"undo", "--json", dir.path() + "/run.jsonl"});
    EXPECT_EQ(undo.status, 1) << undo.err;
    const std::map<std::string, std::string> expected = {
        {"same.jpg", "undone"},      {"changed.jpg", "skipped"},  {"gone.jpg", "failed"},
        {"replaced.jpg", "skipped"}, {"one-new.jpg", "undone"},   {"undone.jpg", "as-before"}};
    EXPECT_EQ(OutcomeByLeaf(undo.out), expected) << undo.out;
    // Newest first: the order of the run, backwards.
    ASSERT_EQ(Lines(undo.out).size(), 6u);
    EXPECT_EQ(Leaf(JsonField(Lines(undo.out)[0], "path")), "undone.jpg");
    EXPECT_EQ(Leaf(JsonField(Lines(undo.out)[5], "path")), "same.jpg");
    EXPECT_NE(undo.out.find("\"reason\":\"changed since the run\""), std::string::npos) << undo.out;
    EXPECT_NE(undo.err.find("2 undone, 1 as before, 2 skipped, 1 failed in "), std::string::npos) << undo.err;

    EXPECT_EQ(ReadFileBytes(dir.path() + "/same.jpg"), stale);
    EXPECT_EQ(ReadFileBytes(dir.path() + "/one-new.jpg"), stale);
    EXPECT_EQ(ReadFileBytes(dir.path() + "/undone.jpg"), stale);
    EXPECT_EQ(ReadFileBytes(dir.path() + "/changed.jpg"), changed);
    EXPECT_EQ(ReadFileBytes(dir.path() + "/replaced.jpg"), fixed);
    EXPECT_EQ(ReadFileBytes(dir.path() + "/right.jpg"), fixed);

    // Again: what is back stays as before; the columns as correct gives them;
    // -q shows only what could not be put back.
    const ProgramRun again = RunCli({"undo", dir.path() + "/run.jsonl"});
    EXPECT_EQ(again.status, 1);
    const std::vector<std::string> lines = Lines(again.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].substr(0, 35), "as before                          ") << lines[0];
    EXPECT_EQ(lines[4].substr(0, 36), "skipped     changed since the run   ") << lines[4];
    const ProgramRun quiet = RunCli({"undo", "-q", dir.path() + "/run.jsonl"});
    EXPECT_EQ(Lines(quiet.out).size(), 3u) << quiet.out;
    EXPECT_EQ(quiet.err, "");
}

// A journal appended to by a second run, and an undo with a journal of its
// own: undoing that undo brings the corrections back.
TEST(CliJournal, AppendedRunsAndAnUndoOfTheUndo)
{
    TempDir dir;
    const Bytes stale = FarApartJpeg(1, 1);
    const Bytes fixed = FarApartJpeg(40, 30);
    const std::string a = dir.Write("a.jpg", stale);
    const std::string b = dir.Write("b.jpg", stale);
    const std::string journal = dir.path() + "/j.jsonl";
    ASSERT_EQ(RunCli({"correct", "-q", "-J", journal, a}).status, 0);
    ASSERT_EQ(RunCli({"correct", "-q", "-J" + journal, b}).status, 0);
    const ProgramRun undo = RunCli({"undo", "--json", "-J", dir.path() + "/u.jsonl", journal});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(OutcomeByLeaf(undo.out), (std::map<std::string, std::string>{{"a.jpg", "undone"}, {"b.jpg", "undone"}}));
    EXPECT_EQ(ReadFileBytes(a), stale);
    EXPECT_EQ(ReadFileBytes(b), stale);
    const ProgramRun redo = RunCli({"undo", "-q", dir.path() + "/u.jsonl"});
    EXPECT_EQ(redo.status, 0) << redo.err;
    EXPECT_EQ(ReadFileBytes(a), fixed);
    EXPECT_EQ(ReadFileBytes(b), fixed);
}

// A journal that cannot be opened stops the run before any file; usage
// that makes no sense is refused.
TEST(CliJournal, NoJournalNoCorrection)
{
    TempDir dir;
    const Bytes stale = MakeExifJpeg(16, 8, 1, 1);
    const std::string a = dir.Write("a.jpg", stale);
    const ProgramRun run = RunCli({"correct", "-J", dir.path() + "/no/such/folder/j.jsonl", a});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("quorvale-cli: cannot write the journal "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFileBytes(a), stale);
    EXPECT_EQ(RunCli({"check", "-J", dir.path() + "/j", a}).status, 2);
    EXPECT_EQ(RunCli({"undo"}).status, 2);
    EXPECT_EQ(RunCli({"undo", "-r", dir.path() + "/j"}).status, 2);
    const ProgramRun missing = RunCli({"undo", dir.path() + "/missing.jsonl"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read the journal"), std::string::npos) << missing.err;
}
