/*
 * Starts a program with its three standard streams on pipes, feeds it the given input and collects
 * its output, error text and exit status. RunProgram builds one command line through Quoted, hands
 * the child its pipe ends, and drains both outputs on threads running ReadAll while it waits. A
 * child that outlives the timeout is terminated and marked as timed out.
 */
#include "support/ChildProcess.h"

#include "platform/files/Paths.h"
#include "platform/files/win32/Win32Text.h"

#include <thread>

std::string ProgramBeside(const std::string& name)
{
    const std::string self = platform::ProgramFilePath();
    // Without a separator find_last_of returns npos, and adding 1 wraps to 0, so the bare name
    // remains.
    return self.substr(0, self.find_last_of("\\/") + 1) + name + ".exe";
}

namespace {

// One argument as the C runtime's parser reads it back: in quotes, a quote
// escaped, backslashes doubled only before a quote.
std::wstring Quoted(const std::wstring& arg)
{
    // An empty argument still needs quotes, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes three, which the parser reads as a backslash and a
        // literal quote. Before other characters the count stays as it was.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled so that the closing quote still ends the argument.
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

void ReadAll(HANDLE h, std::string& into)
{
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
        into.append(buffer, n);
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const ProgramCall& call)
{
    ProgramRun run;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&inRead, &inWrite, &inherit, 0) || !CreatePipe(&outRead, &outWrite, &inherit, 0)
        || !CreatePipe(&errRead, &errWrite, &inherit, 0))
        return run;
    // Without this the child would inherit the write end of its own input and never see that input
    // end.
    for (HANDLE ours : {inWrite, outRead, errRead})
        SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);

    std::wstring line = Quoted(platform::win32::Widen(program.c_str()));
    for (const std::string& arg : call.args)
        line += L" " + Quoted(platform::win32::Widen(arg.c_str()));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    const std::wstring folder = platform::win32::Widen(call.folder.c_str());
    // CreateProcessW may modify the command line, so it gets the string's writable buffer.
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    // The parent's copies must go, or the readers would not reach the end of the output after the
    // child exits.
    for (HANDLE theirs : {inRead, outWrite, errWrite})
        CloseHandle(theirs);
    if (!started) {
        for (HANDLE ours : {inWrite, outRead, errRead})
            CloseHandle(ours);
        return run;
    }
    // The readers start before the input is written, so a child that answers while still reading
    // does not stall on a full output pipe.
    std::thread out(ReadAll, outRead, std::ref(run.out));
    std::thread err(ReadAll, errRead, std::ref(run.err));
    DWORD written = 0;
    if (!call.input.empty())
        WriteFile(inWrite, call.input.data(), static_cast<DWORD>(call.input.size()), &written, nullptr);
    // Closing the pipe is what tells the child its input has ended.
    CloseHandle(inWrite);
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(call.timeoutSeconds) * 1000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 255);
        // Termination is asynchronous; waiting makes sure the exit code read below is final.
        WaitForSingleObject(process.hProcess, INFINITE);
        run.timedOut = true;
    }
    out.join();
    err.join();
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.status = static_cast<int>(code);
    for (HANDLE h : {process.hProcess, process.hThread, outRead, errRead})
        CloseHandle(h);
    return run;
}
