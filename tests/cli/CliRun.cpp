/*
 * Runs the command-line program as a child process and takes its captured text apart for
 * assertions. RunCli starts the program and returns its result, Lines cuts a stream into lines,
 * and JsonField decodes what JsonRaw finds by plain text search. A missing field fails the running
 * test and yields an empty string, so a caller's later checks still run.
 */
#include "cli/CliRun.h"

#include <gtest/gtest.h>

const std::string& CliProgram()
{
    static const std::string program = ProgramBeside("quorvale-cli");
    return program;
}

ProgramRun RunCli(std::vector<std::string> args, const std::string& input, const std::string& folder)
{
    ProgramCall call;
    call.args = std::move(args);
    call.input = input;
    call.folder = folder;
    ProgramRun run = RunProgram(CliProgram(), call);
    // A timeout is recorded without leaving the function, so the caller still gets the partial
    // output to report.
    EXPECT_FALSE(run.timedOut) << "quorvale-cli did not end";
    return run;
}

// A final line end adds no empty line, but empty lines between others are kept: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string JsonRaw(const std::string& line, const std::string& field)
{
    // The colon is part of the key, so the JSON must have no space before it; the first match in
    // the line wins.
    const std::string key = "\"" + field + "\":";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << field << " in " << line;
        return {};
    }
    std::size_t end = at + key.size();
    if (line[end] == '"') {
        // The character after a backslash is stepped over, so an escaped quote does not end the
        // value.
        for (++end; end < line.size() && line[end] != '"'; ++end)
            if (line[end] == '\\')
                ++end;
        ++end;
    } else {
        // For an array the search starts at its closing bracket, or the comma inside [300,400]
        // would cut it to "[300".
        end = line.find_first_of(",}", line[end] == '[' ? line.find(']', end) : end);
    }
    return line.substr(at + key.size(), end - at - key.size());
}

std::string JsonField(const std::string& line, const std::string& field)
{
    const std::string raw = JsonRaw(line, field);
    if (raw.size() < 2 || raw.front() != '"') {
        ADD_FAILURE() << field << " is no string: " << raw;
        return {};
    }
    std::string out;
    auto utf8 = [&out](unsigned c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        const char e = raw[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            const unsigned c = static_cast<unsigned>(std::stoul(raw.substr(i + 1, 4), nullptr, 16));
            i += 4;
            if (c >= 0xDC80 && c <= 0xDCFF)
                out += static_cast<char>(c - 0xDC00);  // surrogateescape
            else
                utf8(c);
            break;
        }
        default: out += e;
        }
    }
    return out;
}
