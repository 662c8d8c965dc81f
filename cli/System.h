// What the command line asks of the system besides files: its standard
// streams, Ctrl+C, and the words for a system error. One implementation for
// POSIX and one for Windows.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace cli {

enum class Channel { Output, Error };

enum class WriteStatus { Written, Closed, Failed };

// True when the channel is a terminal (a console on Windows).
bool IsTerminal(Channel channel);

// Writes all of text (UTF-8): to a console as characters, elsewhere as the
// bytes. Closed when the reader has gone (a closed pipe), Failed with the
// system's error in error for anything else.
WriteStatus Write(Channel channel, const char* text, std::size_t size, long& error);

// Ctrl+C (and Ctrl+Break) no longer end the program: from then on
// Interrupted() is true. A write to a closed pipe no longer ends it either.
void CatchInterruptAndClosedPipes();
bool Interrupted();

// A stream of bytes: standard input or a file, read from its start.
class Input {
public:
    virtual ~Input() = default;
    // Up to size bytes; 0 at the end; -1 with the system's error in error.
    virtual long Read(char* buffer, std::size_t size, long& error) = 0;
};

// Standard input ("-") or the file at path; null with the system's error in
// error when it cannot be opened. A pipe or FIFO is read as it comes.
std::unique_ptr<Input> OpenInput(const std::string& path, long& error);

// The system's words for one of its error codes (errno on POSIX, a Win32
// error on Windows), without a final period. Safe on any thread.
std::string SystemErrorText(long error);

// The error code of a path longer than the system takes.
long NameTooLongError();

// Lines in a list end here with "\n", or on Windows also with "\r\n".
constexpr bool kListLinesMayEndInReturn =
#ifdef _WIN32
    true;
#else
    false;
#endif

}  // namespace cli
