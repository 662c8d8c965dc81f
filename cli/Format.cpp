#include "cli/Format.h"

#include "engine/JsonText.h"
#include "engine/Numbers.h"

#include <cstdio>

namespace cli {

namespace {

std::string Hex2(unsigned byte)
{
    static const char digits[] = "0123456789abcdef";
    return {digits[(byte >> 4) & 0xF], digits[byte & 0xF]};
}

// The code point of the valid n-byte UTF-8 sequence at text[i].
std::uint32_t CodePoint(const std::string& text, std::size_t i, std::size_t n)
{
    const auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[k])); };
    if (n == 1)
        return at(i);
    std::uint32_t c = at(i) & (0xFFu >> (n + 1));
    for (std::size_t k = 1; k < n; ++k)
        c = (c << 6) | (at(i + k) & 0x3F);
    return c;
}

// Characters a terminal acts on rather than shows: the C1 controls (U+009B
// starts a command, as ESC [ does) and the bidirectional formatting
// characters, which reorder what follows them on the line.
bool ActsOnTerminal(std::uint32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
           || (c >= 0x2066 && c <= 0x2069);
}

std::string Hex4(std::uint32_t c) { return Hex2((c >> 8) & 0xFF) + Hex2(c & 0xFF); }

// On Windows the backslash separates folders and is in no name: doubling it
// would make every path unreadable, and no name there holds a control
// character or a byte that is not UTF-8.
#ifdef _WIN32
constexpr bool kDoubleBackslash = false;
#else
constexpr bool kDoubleBackslash = true;
#endif

// A path as one line of text, which tells every name from every other: a
// backslash is doubled, so an escape can only come from the escaping.
std::string Shown(const std::string& path)
{
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        const auto c = static_cast<unsigned char>(path[i]);
        const std::size_t n = engine::Utf8Length(path, i);
        if (n == 0) {
            out += "\\x" + Hex2(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : "\\x" + Hex2(c);
            ++i;
        } else if (c == '\\' && kDoubleBackslash) {
            out += "\\\\";
            ++i;
        } else if (n > 1 && ActsOnTerminal(CodePoint(path, i, n))) {
            out += "\\u" + Hex4(CodePoint(path, i, n));
            i += n;
        } else {
            out.append(path, i, n);
            i += n;
        }
    }
    return out;
}

std::string Size(std::int32_t width, std::int32_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string Pair(bool known, std::int32_t a, std::int32_t b)
{
    return known ? "[" + std::to_string(a) + "," + std::to_string(b) + "]" : "null";
}

}  // namespace

const char* OutcomeWord(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Corrected: return "corrected";
    case Verdict::Right: return "right";
    case Verdict::NeedsCorrecting: return "needs correcting";
    case Verdict::Declared: return "declared";
    case Verdict::Skipped: return "skipped";
    case Verdict::Failed: break;
    }
    return "failed";
}

const char* OutcomeKey(Verdict verdict)
{
    return verdict == Verdict::NeedsCorrecting ? "needs-correcting" : OutcomeWord(verdict);
}

std::string TextLine(const FileResult& result, JobMode mode)
{
    const std::size_t outcomeWidth = mode == JobMode::Check ? 16 : 9;
    std::string line = OutcomeWord(result.verdict);
    line.resize(outcomeWidth, ' ');
    line += "   ";

    std::string middle;
    switch (result.verdict) {
    case Verdict::Corrected:
    case Verdict::NeedsCorrecting:
        middle = Size(result.exifWidth, result.exifHeight) + " -> " + Size(result.frameWidth, result.frameHeight);
        break;
    case Verdict::Right:
        middle = Size(result.frameWidth, result.frameHeight);
        break;
    default:
        break;
    }
    if (!result.reason.empty())
        middle += (middle.empty() ? "" : "; ") + Shown(result.reason);
    if (middle.size() < 20)
        middle.resize(20, ' ');
    line += middle;
    line += "   ";
    line += Shown(result.path);
    line += '\n';
    return line;
}

std::string JsonString(const std::string& bytes) { return engine::JsonString(bytes); }

std::string ShownText(const std::string& text) { return Shown(text); }

std::string JsonLine(const FileResult& result)
{
    return "{\"path\":" + JsonString(result.path) + ",\"outcome\":\"" + OutcomeKey(result.verdict) +
           "\",\"exif\":" + Pair(result.exifKnown, result.exifWidth, result.exifHeight) +
           ",\"frame\":" + Pair(result.frameKnown, result.frameWidth, result.frameHeight) +
           ",\"reason\":" + (result.reason.empty() ? std::string("null") : JsonString(result.reason)) + "}\n";
}

void Counts::Add(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Corrected:
    case Verdict::NeedsCorrecting: ++corrected; break;
    case Verdict::Right: ++right; break;
    case Verdict::Declared: ++declared; break;
    case Verdict::Skipped: ++skipped; break;
    case Verdict::Failed: ++failed; break;
    }
}

std::string SummaryLine(const Counts& counts, JobMode mode, double seconds)
{
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    const char* first = mode == JobMode::Correct ? " corrected, "
                        : counts.corrected == 1  ? " needs correcting, "
                                                 : " need correcting, ";
    // Declared files are counted only where there are some.
    const std::string declared = counts.declared ? GroupDigits(counts.declared) + " declared, " : std::string();
    return GroupDigits(counts.corrected) + first + GroupDigits(counts.right) + " right, " + declared +
           GroupDigits(counts.skipped) + " skipped, " + GroupDigits(counts.failed) + " failed in " + time + " s\n";
}

}  // namespace cli
