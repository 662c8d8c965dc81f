// The journal's format and reader, and undo of one record, table by table:
// any name back byte for byte, a reader that never holds more than a line
// and takes whatever a cut or a hostile journal holds, and undo writing only
// into a file that is still the one the run wrote.
#include "engine/FileJob.h"
#include "engine/Journal.h"
#include "engine/JournalFile.h"
#include "engine/Undo.h"
#include "platform/files/File.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

engine::JournalRecord SampleRecord(const std::string& path)
{
    engine::JournalRecord r;
    r.path = path;
    r.measured.identity = {2049, 393228};
    r.measured.length = 1843200;
    r.measured.modified = 1765000000123456789;
    r.measured.changed = -5;
    r.count = 2;
    r.values[0] = {1234, 4, {0, 0, 0x0f, 0xa0}, {0, 0, 0x10, 0}};
    r.values[1] = {1246, 2, {0x0b, 0xb8}, {0x0c, 0}};
    return r;
}

void ExpectSame(const engine::JournalRecord& a, const engine::JournalRecord& b)
{
    EXPECT_EQ(a.path, b.path);
    EXPECT_TRUE(a.measured.SameContentsAs(b.measured));
    ASSERT_EQ(a.count, b.count);
    for (unsigned k = 0; k < a.count; ++k) {
        EXPECT_EQ(a.values[k].offset, b.values[k].offset);
        ASSERT_EQ(a.values[k].n, b.values[k].n);
        EXPECT_EQ(std::string(a.values[k].old, a.values[k].old + a.values[k].n),
                  std::string(b.values[k].old, b.values[k].old + b.values[k].n));
        EXPECT_EQ(std::string(a.values[k].written, a.values[k].written + a.values[k].n),
                  std::string(b.values[k].written, b.values[k].written + b.values[k].n));
    }
}

engine::JournalLine Parse(const std::string& line, engine::JournalRecord& r)
{
    std::string text = line;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return engine::ParseJournalLine(text.data(), text.size(), r);
}

}  // namespace

// Names no other format keeps whole: each comes back byte for byte, and its
// record stays one line.
TEST(Journal, AnyNameRoundTrips)
{
    const std::vector<std::string> names = {
        "/photos/IMG_0001.jpg",
        "/a\nb.jpg",
        "/quote\"and\\back\\slash.jpg",
        std::string("/bad\xff\xfe utf8 \xc3(.jpg"),
        std::string("/ctl\x01\x1b[31m\x7f\t\r.jpg", 17),
        "/\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x93\xb7.jpg",      // CJK and a character beyond the first plane
        "/surrogate-looking \\udc80 text.jpg",
        std::string("/lone surrogate bytes \xed\xa0\x80.jpg"),
    };
    for (const std::string& name : names) {
        const engine::JournalRecord record = SampleRecord(name);
        const std::string line = engine::JournalRecordLine(record);
        ASSERT_EQ(line.find('\n'), line.size() - 1) << line;
        engine::JournalRecord back;
        ASSERT_EQ(Parse(line, back), engine::JournalLine::Record) << line;
        ExpectSame(record, back);
    }
    engine::JournalRecord ignored;
    std::string time;
    const std::string header = engine::JournalHeaderLine({"quorvale-cli", "1.0", 1765000000250000, "node\"7"});
    EXPECT_EQ(header, "{\"program\":\"quorvale-cli\",\"version\":\"1.0\",\"time\":\"2025-12-06T05:46:40.250000Z\","
                      "\"host\":\"node\\\"7\"}\n");
    EXPECT_EQ(engine::ParseJournalLine(header.data(), header.size() - 1, ignored, &time), engine::JournalLine::Header);
    EXPECT_EQ(time, "2025-12-06T05:46:40.250000Z");
}

// A typical corrected file costs well under 512 bytes of journal.
TEST(Journal, ATypicalRecordIsSmall)
{
    const std::string line =
        engine::JournalRecordLine(SampleRecord("/home/someone/Pictures/2024/2024-07-14 Lake trip/IMG_20240714_183512.jpg"));
    EXPECT_LE(line.size(), 512u) << line;
}

// Every cut of a record and every byte of it changed: never a crash, and a
// cut record is never taken for one.
TEST(Journal, CutOrChangedLinesAreNeverMisread)
{
    const std::string line = engine::JournalRecordLine(SampleRecord("/a\xff\n\"b.jpg"));
    const std::string whole = line.substr(0, line.size() - 1);
    engine::JournalRecord r;
    for (std::size_t n = 0; n < whole.size(); ++n)
        EXPECT_NE(engine::ParseJournalLine(whole.data(), n, r), engine::JournalLine::Record) << n;
    for (std::size_t i = 0; i < whole.size(); ++i)
        for (const char c : {'\0', '"', '\\', '{', '}', ',', ':', '9', 'x', '\x80'}) {
            std::string bad = whole;
            bad[i] = c;
            engine::ParseJournalLine(bad.data(), bad.size(), r);  // anything but a crash
        }
    const char* hostile[] = {
        "",
        "{",
        "{}",
        "{\"path\":\"/a\"}",
        // Values that this program never writes: three values, overlapping
        // fields, a 3-byte value, old and new of different widths, past the
        // file's length, offsets that overflow.
        "{\"path\":\"/a\",\"dev\":1,\"ino\":2,\"length\":100,\"mtime\":0,\"ctime\":0,\"values\":[{\"offset\":1,\"old\":"
        "\"0000\",\"new\":\"0001\"},{\"offset\":10,\"old\":\"0000\",\"new\":\"0001\"},{\"offset\":20,\"old\":\"0000\","
        "\"new\":\"0001\"}]}",
        "{\"path\":\"/a\",\"dev\":1,\"ino\":2,\"length\":100,\"mtime\":0,\"ctime\":0,\"values\":[{\"offset\":1,\"old\":"
        "\"00000000\",\"new\":\"00000001\"},{\"offset\":3,\"old\":\"0000\",\"new\":\"0001\"}]}",
        "{\"path\":\"/a\",\"dev\":1,\"ino\":2,\"length\":100,\"mtime\":0,\"ctime\":0,\"values\":[{\"offset\":1,\"old\":"
        "\"000000\",\"new\":\"000001\"}]}",
        "{\"path\":\"/a\",\"dev\":1,\"ino\":2,\"length\":100,\"mtime\":0,\"ctime\":0,\"values\":[{\"offset\":1,\"old\":"
        "\"0000\",\"new\":\"00000001\"}]}",
        "{\"path\":\"/a\",\"dev\":1,\"ino\":2,\"length\":100,\"mtime\":0,\"ctime\":0,\"values\":[{\"offset\":98,\"old\":"
        "\"00000000\",\"new\":\"00000001\"}]}",
        "{\"path\":\"/a\",\"dev\":1,\"ino\":2,\"length\":18446744073709551615,\"mtime\":0,\"ctime\":0,\"values\":[{"
        "\"offset\":18446744073709551614,\"old\":\"0000\",\"new\":\"0001\"}]}",
        "{\"path\":\"/a\",\"dev\":99999999999999999999999,\"ino\":2,\"length\":100,\"mtime\":0,\"ctime\":0,\"values\":[{"
        "\"offset\":1,\"old\":\"0000\",\"new\":\"0001\"}]}",
        "{\"path\":\"\\ud800\",\"dev\":1,\"ino\":2,\"length\":100,\"mtime\":0,\"ctime\":0,\"values\":[{\"offset\":1,"
        "\"old\":\"0000\",\"new\":\"0001\"}]}",
        "{\"path\":\"/a\",\"program\":\"x\",\"dev\":1,\"ino\":2,\"length\":100,\"mtime\":0,\"ctime\":0,\"values\":[{"
        "\"offset\":1,\"old\":\"0000\",\"new\":\"0001\"}]}",
        "{\"path\":\"/a\",\"dev\":1,\"ino\":2,\"length\":100,\"mtime\":0,\"ctime\":0,\"values\":[{\"offset\":1,\"old\":"
        "\"0000\",\"new\":\"0001\"}]} trailing",
    };
    for (const char* text : hostile)
        EXPECT_EQ(engine::ParseJournalLine(text, std::strlen(text), r), engine::JournalLine::Unreadable) << text;
}

// The reader from the end: whole lines, a cut last line told apart, a line
// too long passed over without being held, and an empty journal.
TEST(Journal, ReaderGoesBackLineByLine)
{
    TempDir dir;
    const std::string longLine(engine::kMaxJournalLine + 10, 'x');
    const struct {
        const char* name;
        std::string text;
        std::vector<std::pair<engine::CJournalReader::Line, std::string>> lines;
    } cases[] = {
        {"empty", "", {}},
        {"lines", "a\nbb\n\nccc\n",
         {{engine::CJournalReader::Line::Text, "ccc"},
          {engine::CJournalReader::Line::Text, ""},
          {engine::CJournalReader::Line::Text, "bb"},
          {engine::CJournalReader::Line::Text, "a"}}},
        {"cut", "a\nhalf a rec", {{engine::CJournalReader::Line::Torn, "half a rec"}, {engine::CJournalReader::Line::Text, "a"}}},
        {"no line end at all", "x", {{engine::CJournalReader::Line::Torn, "x"}}},
        {"too long", "a\n" + longLine + "\nb\n",
         {{engine::CJournalReader::Line::Text, "b"},
          {engine::CJournalReader::Line::TooLong, ""},
          {engine::CJournalReader::Line::Text, "a"}}},
        {"too long first", longLine + longLine + "\nb\n",
         {{engine::CJournalReader::Line::Text, "b"}, {engine::CJournalReader::Line::TooLong, ""}}},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Write(std::string(c.name) + ".jsonl", Bytes(c.text.begin(), c.text.end()));
        engine::CJournalReader reader(path.c_str());
        std::string text;
        for (const auto& expected : c.lines) {
            EXPECT_EQ(reader.Previous(text), expected.first) << c.name;
            if (expected.first != engine::CJournalReader::Line::TooLong) {
                EXPECT_EQ(text, expected.second) << c.name;
            }
        }
        EXPECT_EQ(reader.Previous(text), engine::CJournalReader::Line::End) << c.name;
    }
}

// A journal appended to by a later run: the cut record of the first run
// gets a line end of its own, so the new header is whole.
TEST(Journal, AppendingAfterACutStartsANewLine)
{
    TempDir dir;
    const std::string path = dir.Write("j.jsonl", Bytes{'{', '"', 'p'});
    { engine::CJournal journal(path.c_str(), {"quorvale-cli", "1", 0, "h"}); }
    engine::CJournalReader reader(path.c_str());
    std::string text;
    engine::JournalRecord r;
    ASSERT_EQ(reader.Previous(text), engine::CJournalReader::Line::Text);
    EXPECT_EQ(engine::ParseJournalLine(text.data(), text.size(), r), engine::JournalLine::Header);
    ASSERT_EQ(reader.Previous(text), engine::CJournalReader::Line::Text);
    EXPECT_EQ(text, "{\"p");
}

// Undo of one record, in each state the file can be found in.
TEST(Journal, UndoWritesOnlyIntoTheFileTheRunWrote)
{
    const Bytes stale = FarApartJpeg(1, 1);
    const Bytes fixed = FarApartJpeg(40, 30);
    struct Case {
        const char* name;
        std::function<void(const std::string& path, const engine::JournalRecord& record)> change;
        UndoOutcome outcome;
        bool backToStale;  // else untouched by undo
    };
    const auto put = [](const std::string& path, std::uint64_t at, const unsigned char* bytes, unsigned n) {
        CFile file(path.c_str(), CFile::modeReadWrite);
        file.Overwrite(at, bytes, n);
    };
    const Case cases[] = {
        {"same", nullptr, UndoOutcome::Undone, true},
        {"one value new (stopped between the two)",
         [&](const std::string& p, const engine::JournalRecord& r) { put(p, r.values[1].offset, r.values[1].old, r.values[1].n); },
         UndoOutcome::Undone, true},
        {"both old already (undone)",
         [&](const std::string& p, const engine::JournalRecord& r) {
             for (unsigned k = 0; k < r.count; ++k)
                 put(p, r.values[k].offset, r.values[k].old, r.values[k].n);
         },
         UndoOutcome::AsBefore, true},
        {"a value changed since",
         [&](const std::string& p, const engine::JournalRecord& r) {
             const unsigned char other[4] = {0, 0, 0x12, 0x34};
             put(p, r.values[0].offset, other, r.values[0].n);
         },
         UndoOutcome::Changed, false},
        {"replaced by another file",
         [&](const std::string& p, const engine::JournalRecord&) {
             // A copy put in its place (made while the first still exists:
             // a freed inode number can be given to the next file).
             WriteFileBytes(p + ".other", ReadFileBytes(p));
             std::filesystem::remove(std::filesystem::u8path(p));
             std::filesystem::rename(std::filesystem::u8path(p + ".other"), std::filesystem::u8path(p));
         },
         UndoOutcome::Changed, false},
        {"gone", [&](const std::string& p, const engine::JournalRecord&) { std::filesystem::remove(std::filesystem::u8path(p)); },
         UndoOutcome::Failed, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.Write("a.jpg", stale);
        // The record as the correction makes it, through a journal in memory.
        struct Keep : engine::WriteAhead {
            std::vector<engine::JournalRecord> records;
            void Record(const engine::JournalRecord& r) override { records.push_back(r); }
        } keep;
        JobOptions job;
        job.mode = JobMode::Correct;
        job.journal = &keep;
        ASSERT_EQ(RunFileJob(path.c_str(), job).outcome, Outcome::Corrected) << c.name;
        ASSERT_EQ(keep.records.size(), 1u);
        const engine::JournalRecord record = keep.records[0];
        ASSERT_EQ(ReadFileBytes(path), fixed);
        if (c.change)
            c.change(path, record);
        const bool exists = std::filesystem::exists(std::filesystem::u8path(path));
        const Bytes before = exists ? ReadFileBytes(path) : Bytes();
        Keep undoJournal;
        UndoOptions options;
        options.journal = &undoJournal;
        const UndoReport report = UndoRecord(record, options);
        EXPECT_EQ(report.outcome, c.outcome) << c.name;
        if (c.backToStale) {
            EXPECT_EQ(ReadFileBytes(path), stale) << c.name;
        } else if (exists) {
            EXPECT_EQ(ReadFileBytes(path), before) << c.name;
        }
        // The undo's own record puts the correction back in turn.
        EXPECT_EQ(undoJournal.records.size(), c.outcome == UndoOutcome::Undone ? 1u : 0u) << c.name;
        if (c.outcome == UndoOutcome::Undone && c.change == nullptr) {
            EXPECT_EQ(UndoRecord(undoJournal.records[0], UndoOptions()).outcome, UndoOutcome::Undone);
            EXPECT_EQ(ReadFileBytes(path), fixed);
        }
    }
}

// Records handed in without waiting, from several threads at once: each then
// runs once, after its record is on the disk, and the journal holds them all,
// whole, after its header.
TEST(Journal, EachRecordHandedInIsOnTheDiskBeforeItsThen)
{
    TempDir dir;
    const std::string path = dir.path() + "/j.jsonl";
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    std::vector<int> thens(kThreads * kEach, 0);
    std::vector<std::string> broken;
    std::mutex mutex;
    {
        engine::CJournal journal(path.c_str(), {"quorvale-cli", "1", 0, "h"});
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                const std::thread::id self = std::this_thread::get_id();
                for (int i = 0; i < kEach; ++i) {
                    const int n = t * kEach + i;
                    const std::string name = dir.path() + "/f" + std::to_string(n) + ".jpg";
                    journal.RecordThen(SampleRecord(name), [&, n, name, self](std::exception_ptr failure, bool) {
                        // On the disk, or at least in the file, by now, and
                        // run by the thread that handed it in.
                        std::ifstream in(path);
                        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                        const std::lock_guard<std::mutex> lock(mutex);
                        ++thens[static_cast<std::size_t>(n)];
                        if (failure || all.find("/f" + std::to_string(n) + ".jpg\"") == std::string::npos
                            || std::this_thread::get_id() != self)
                            broken.push_back(name);
                    });
                    if (i % 7 == 0)
                        journal.RunDue();
                }
                journal.RunAll();
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(broken, std::vector<std::string>());
    EXPECT_EQ(std::count(thens.begin(), thens.end(), 1), kThreads * kEach);
    engine::CJournalReader reader(path.c_str());
    std::string text;
    int records = 0;
    for (;;) {
        const engine::CJournalReader::Line kind = reader.Previous(text);
        if (kind == engine::CJournalReader::Line::End)
            break;
        ASSERT_EQ(kind, engine::CJournalReader::Line::Text);
        engine::JournalRecord record;
        records += Parse(text, record) == engine::JournalLine::Record ? 1 : 0;
    }
    EXPECT_EQ(records, kThreads * kEach);
}
