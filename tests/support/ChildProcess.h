// Runs a program of the build as a child process, its standard streams
// through pipes: what the command line's tests drive quorvale-cli with.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;  // the exit status; on POSIX 128 + the signal that ended it
    std::string out;
    std::string err;
    bool timedOut = false;  // killed after the time allowed
};

struct ProgramCall {
    std::vector<std::string> args;  // UTF-8, without the program's name
    std::string input;              // standard input, closed after it
    std::string folder;             // working folder; empty: the test's own
    int timeoutSeconds = 120;
#ifndef _WIN32
    bool errorToTerminal = false;  // standard error a pseudo-terminal, not a pipe
#endif
};

// The full path of a program built beside this test program (".exe" added
// on Windows).
std::string ProgramBeside(const std::string& name);

ProgramRun RunProgram(const std::string& program, const ProgramCall& call);

#ifndef _WIN32
// A running child whose streams the test works step by step: for Ctrl+C
// and a reader that goes away.
class Child {
public:
    Child(const std::string& program, const ProgramCall& call);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Writes to its standard input, reading its output meanwhile.
    void Write(const std::string& text);
    void CloseInput();
    // Reads until its standard output holds at least n bytes (or it ends).
    const std::string& AwaitOutput(std::size_t n);
    // Reads until its standard error holds text (or it ends).
    const std::string& AwaitError(const std::string& text);
    // Stops reading its standard output: its next write finds the pipe closed.
    void CloseOutput();
    void Signal(int signal);
    // Reads the rest and waits for the end.
    ProgramRun Wait();

private:
    bool Pump(int timeoutMs);

    int m_pid = -1;
    int m_in = -1, m_out = -1, m_err = -1;
    ProgramRun m_run;
    int m_timeoutSeconds;
};
#endif
