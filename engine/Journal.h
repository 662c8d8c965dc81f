// The journal of a run: one JSON line naming the program, then one line per
// file written, made before the file's first value is written, holding what
// puts the file back and what tells it is still the same file. The format
// is here, both ways; the file it lives in is CJournal's (JournalFile.h).
//
//   {"program":"quorvale-cli","version":"1.4.0","time":"2026-12-17T23:30:01.250000Z","host":"node7"}
//   {"path":"/photos/a.jpg","dev":2049,"ino":393228,"length":1843200,"mtime":1765...,"ctime":1765...,
//    "values":[{"offset":1234,"old":"00000fa0","new":"00001000"},{"offset":1246,"old":"0bb8","new":"0c00"}]}
//
// The path is the full path, escaped as the command line's --json escapes
// it (a byte that is not UTF-8 as \udcXY), so any name comes back byte for
// byte. dev and ino are the volume serial number and file index on Windows,
// where ctime is 0. Times are nanoseconds since 1970.
#pragma once

#include "platform/files/File.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// No line of a journal is longer: a record of the longest path, each byte
// escaped, fits. A reader passes over longer lines without holding them.
constexpr std::size_t kMaxJournalLine = 64 * 1024;

struct JournalValue {
    std::uint64_t offset = 0;  // of the value field in the file
    unsigned n = 0;            // 2 or 4 bytes
    unsigned char old[4] = {};
    unsigned char written[4] = {};
};

struct JournalRecord {
    std::string path;
    CFileStatus measured;  // identity, length and times as measured
    JournalValue values[2];
    unsigned count = 0;  // 1 or 2
};

struct JournalHeader {
    std::string program;
    std::string version;
    std::int64_t time = 0;  // microseconds since 1970
    std::string host;
};

// Each a whole line, ending with a line end.
std::string JournalHeaderLine(const JournalHeader& header);
std::string JournalRecordLine(const JournalRecord& record);
void AppendJournalRecordLine(std::string& out, const JournalRecord& record);

enum class JournalLine { Header, Record, Unreadable };
// One line, without its line end. Anything but a header or a well-formed
// record (values of 2 or 4 bytes, one or two of them, offsets apart) is
// Unreadable; nothing is read outside text[0, n). A header's time goes to
// time when asked for.
JournalLine ParseJournalLine(const char* text, std::size_t n, JournalRecord& record, std::string* time = nullptr);

// Where a write is recorded before it is made: called with the file's
// record after the file was found to be the one measured, before its first
// value is written; it returns once the record is on the disk. Throwing
// keeps the file unwritten. Called on any thread.
class WriteAhead {
public:
    virtual ~WriteAhead() = default;
    virtual void Record(const JournalRecord& record) = 0;

    // The same without waiting: then runs once the record is on the disk
    // (with null) or cannot be (with the failure), and must not throw. It
    // runs on the thread that handed the record in, within a later
    // RecordThen, RunDue or RunAll of that thread: a thread that hands
    // records in calls RunAll before it waits for anything else, and before
    // it ends. last: no other then runs in the same call after it (a front
    // end that gathers what its thens did hands it on there, all at once).
    // Here it waits, and then runs at once.
    using Then = std::function<void(std::exception_ptr failure, bool last)>;
    virtual void RecordThen(const JournalRecord& record, Then then)
    {
        std::exception_ptr failure;
        try {
            Record(record);
        } catch (...) {
            failure = std::current_exception();
        }
        then(failure, true);
    }
    // Runs the calling thread's thens whose records reached the disk (or
    // cannot), without waiting.
    virtual void RunDue() {}
    // Waits for all the calling thread's records and runs their thens.
    virtual void RunAll() {}
};

// A journal's lines from the last to the first, holding one line (at most
// kMaxJournalLine bytes) whatever the journal's size.
class CJournalReader {
public:
    explicit CJournalReader(const char* path);  // throws CFileException

    enum class Line {
        Text,     // a whole line, in text
        Torn,     // the end of the file, not ended by a line end: a record whose write was cut
        TooLong,  // a line longer than kMaxJournalLine, passed over
        End,
    };
    Line Previous(std::string& text);

private:
    CFile m_file;
    std::uint64_t m_end;       // what is still to hand back: [0, m_end)
    std::uint64_t m_bufStart;  // m_buf holds [m_bufStart, m_end) of it
    std::vector<char> m_buf;
    bool m_first = true;
};

}  // namespace engine
