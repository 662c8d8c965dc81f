// What the command line asks of the system besides files: its standard
// streams, the requests to stop (Ctrl+C, SIGTERM, SIGHUP, a console closed),
// and the words for a system error. One implementation for POSIX and one for
// Windows.
#pragma once

#include <atomic>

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

// What asked the program to stop: Ctrl+C (SIGINT; Ctrl+Break on Windows),
// SIGTERM (on Windows the end of the session), SIGHUP (the terminal gone; on
// Windows the console window closed).
enum class StopRequest { None, Interrupt, Terminate, HangUp };

// From here on a request to stop no longer ends the program: the first one is
// kept (StopReason) and noted in StopRequestFlag, which the runner reads, and
// the run stops between files, never between a file's two values. A later request cannot end the
// program either. One the program was started ignoring (nohup) stays
// ignored. A write to a closed pipe no longer ends the program.
void CatchInterruptAndClosedPipes();
// A file size limit (ulimit -f) no longer ends the program: a write past it
// fails (EFBIG) and is reported as any failed write. Called first of all.
void KeepFileSizeLimitFromEnding();
// The files are done and what was written is being brought to the disk:
// from here a second request to stop ends the program at once (nothing is
// half by then), so that a flush that takes long can be cut short.
void EndOnASecondStop();
// Nonzero once a request to stop has come. All the handler does is set it
// (lock-free, so safe in a signal handler); the runner asks it.
const std::atomic<int>& StopRequestFlag();
StopRequest StopReason();
// "Ctrl+C", "SIGTERM", ...: what the message names.
const char* StopWords(StopRequest request);
// The exit status after a stop: 128 + the signal's number (130, 143, 129).
int StopStatus(StopRequest request);
// Keeps the requests away from the calling thread, so that they reach the
// thread that runs the program (the threads it starts call this).
void KeepStopRequestsAway();
// The run has finished its files and said so. On Windows a console being
// closed, which ends the program as soon as its handler returns, waits for
// this (a few seconds at most).
void RunEnded();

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

// How many files may wait open for their records at once, besides those the
// workers have open: half of what the system's limit of open files leaves
// (ulimit -n), at least 1; no limit of its own on Windows.
std::size_t FilesThatMayWaitOpen();

// Lines in a list end here with "\n", or on Windows also with "\r\n".
constexpr bool kListLinesMayEndInReturn =
#ifdef _WIN32
    true;
#else
    false;
#endif

}  // namespace cli
