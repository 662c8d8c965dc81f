// How results are written: a line of columns for people, or a JSON object a
// line for scripts, and the summary.
#pragma once

#include "cli/FileResult.h"

#include <cstdint>
#include <string>

namespace cli {

// The outcome as a word: "corrected", "needs correcting", ...; in JSON with
// hyphens ("needs-correcting").
const char* OutcomeWord(Verdict verdict);
const char* OutcomeKey(Verdict verdict);

// outcome, sizes and reason, path; the outcome column as wide as the
// command's longest word, the middle one at least 20 characters. Control
// characters and bytes that are not UTF-8 in the path are written as
// backslash escapes (\n, \t, \r, \xNN), so each file takes one line; C1
// controls and bidirectional formatting characters as \uNNNN, so a name
// cannot steer the terminal; and a backslash as \\, so each text maps back
// to one name.
std::string TextLine(const FileResult& result, JobMode mode);

// {"path":...,"outcome":...,"exif":[w,h]|null,"frame":[w,h]|null,"reason":...|null}
// A byte of the path that is not part of valid UTF-8 is written as the lone
// surrogate \udcXY (XY its value), which Python's "surrogateescape" (and so
// os.fsencode) turns back into that byte.
std::string JsonLine(const FileResult& result);
std::string JsonString(const std::string& bytes);
// A path or a reason as TextLine shows it: one line, escaped.
std::string ShownText(const std::string& text);

struct Counts {
    std::uint64_t corrected = 0;  // or, for check, needing correction
    std::uint64_t right = 0;
    std::uint64_t declared = 0;  // sizes that differ on purpose, left as they are
    std::uint64_t skipped = 0;
    std::uint64_t failed = 0;

    void Add(Verdict verdict);
    std::uint64_t Total() const { return corrected + right + declared + skipped + failed; }
};

// "1,204 corrected, 198,760 right, 30 skipped, 1 failed in 14.2 s", with
// "12 declared, " after right when there are some.
std::string SummaryLine(const Counts& counts, JobMode mode, double seconds);

}  // namespace cli
