// The command line's system services on Windows.
#include "cli/System.h"
#include "platform/files/win32/Win32Text.h"

#include <atomic>
#include <cstdint>

namespace cli {

namespace {

HANDLE Handle(Channel channel)
{
    return GetStdHandle(channel == Channel::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE h)
{
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

std::atomic<int> g_stop{0};  // a StopRequest
std::atomic<bool> g_endOnASecond{false};
HANDLE g_runEnded = nullptr;

// The system calls this on a thread of its own. Ctrl+C and Ctrl+Break only
// ask; a closed console, a logoff or a shutdown end the program as soon as
// this returns (about 5 s at most are granted), so it waits for the run to
// finish the files in hand and say so.
BOOL WINAPI OnControl(DWORD type)
{
    StopRequest request = StopRequest::Interrupt;
    if (type == CTRL_CLOSE_EVENT)
        request = StopRequest::HangUp;
    else if (type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
        request = StopRequest::Terminate;
    else if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT)
        return FALSE;
    int none = 0;
    if (!g_stop.compare_exchange_strong(none, static_cast<int>(request)) && g_endOnASecond.load()
        && request == StopRequest::Interrupt)
        ExitProcess(static_cast<UINT>(StopStatus(static_cast<StopRequest>(none))));
    if (request != StopRequest::Interrupt && g_runEnded)
        WaitForSingleObject(g_runEnded, 4500);
    return TRUE;
}

// A file or pipe, read as bytes.
class HandleInput : public Input {
public:
    HandleInput(HANDLE h, bool owned) : m_h(h), m_owned(owned) {}
    ~HandleInput() override
    {
        if (m_owned)
            CloseHandle(m_h);
    }
    long Read(char* buffer, std::size_t size, long& error) override
    {
        DWORD n = 0;
        const DWORD want = size < (1u << 30) ? static_cast<DWORD>(size) : (1u << 30);
        if (ReadFile(m_h, buffer, want, &n, nullptr))
            return static_cast<long>(n);
        const DWORD code = GetLastError();
        if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF)
            return 0;  // the writer has finished
        error = static_cast<long>(code);
        return -1;
    }

private:
    HANDLE m_h;
    bool m_owned;
};

// Typed lines, read as characters and handed on as UTF-8; Ctrl+Z ends them.
class ConsoleInput : public Input {
public:
    explicit ConsoleInput(HANDLE h) : m_h(h) {}
    long Read(char* buffer, std::size_t size, long& error) override
    {
        while (m_pending.empty() && !m_ended) {
            wchar_t typed[1024];
            DWORD n = 0;
            if (!ReadConsoleW(m_h, typed, 1024, &n, nullptr)) {
                error = static_cast<long>(GetLastError());
                return -1;
            }
            DWORD kept = 0;
            while (kept < n && typed[kept] != L'\x1A')
                ++kept;
            m_ended = n == 0 || kept < n;
            m_pending += platform::win32::Narrow(typed, static_cast<int>(kept));
        }
        const std::size_t n = m_pending.size() < size ? m_pending.size() : size;
        m_pending.copy(buffer, n);
        m_pending.erase(0, n);
        return static_cast<long>(n);
    }

private:
    HANDLE m_h;
    std::string m_pending;
    bool m_ended = false;
};

}  // namespace

bool IsTerminal(Channel channel) { return IsConsole(Handle(channel)); }

WriteStatus Write(Channel channel, const char* text, std::size_t size, long& error)
{
    const HANDLE h = Handle(channel);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) {
        error = ERROR_INVALID_HANDLE;
        return WriteStatus::Failed;
    }
    if (IsConsole(h)) {
        // The console shows characters, whatever its code page: the text
        // goes to it as UTF-16, in pieces that older consoles take.
        const int units = size == 0 ? 0
                                    : MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(units), L'\0');
        if (units > 0)
            MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(size), wide.data(), units);
        std::size_t done = 0;
        while (done < wide.size()) {
            const DWORD chunk = static_cast<DWORD>(wide.size() - done < 8192 ? wide.size() - done : 8192);
            DWORD n = 0;
            if (!WriteConsoleW(h, wide.data() + done, chunk, &n, nullptr) || n == 0) {
                error = static_cast<long>(GetLastError());
                return WriteStatus::Failed;
            }
            done += n;
        }
        return WriteStatus::Written;
    }
    while (size > 0) {
        DWORD n = 0;
        const DWORD chunk = size < (1u << 30) ? static_cast<DWORD>(size) : (1u << 30);
        if (!WriteFile(h, text, chunk, &n, nullptr)) {
            const DWORD code = GetLastError();
            error = static_cast<long>(code);
            return code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE ? WriteStatus::Closed
                                                                       : WriteStatus::Failed;
        }
        text += n;
        size -= n;
    }
    return WriteStatus::Written;
}

void CatchInterruptAndClosedPipes()
{
    if (!g_runEnded)
        g_runEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnControl, TRUE);
}

// Windows has no file size limit that ends a program.
void KeepFileSizeLimitFromEnding() {}

void EndOnASecondStop() { g_endOnASecond.store(true); }

const std::atomic<int>& StopRequestFlag() { return g_stop; }

StopRequest StopReason() { return static_cast<StopRequest>(g_stop.load()); }

const char* StopWords(StopRequest request)
{
    switch (request) {
    case StopRequest::Terminate: return "the end of the session";
    case StopRequest::HangUp: return "closing the console";
    default: return "Ctrl+C";
    }
}

// The same numbers as on POSIX, so that scripts read one convention.
int StopStatus(StopRequest request)
{
    switch (request) {
    case StopRequest::Terminate: return 143;
    case StopRequest::HangUp: return 129;
    default: return 130;
    }
}

void KeepStopRequestsAway() {}

void RunEnded()
{
    if (g_runEnded)
        SetEvent(g_runEnded);
}

std::unique_ptr<Input> OpenInput(const std::string& path, long& error)
{
    if (path == "-") {
        const HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
        if (IsConsole(h))
            return std::make_unique<ConsoleInput>(h);
        return std::make_unique<HandleInput>(h, false);
    }
    std::wstring wide;
    if (!platform::win32::Widen(path.c_str(), wide)) {
        error = ERROR_NO_UNICODE_TRANSLATION;
        return nullptr;
    }
    const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = static_cast<long>(GetLastError());
        return nullptr;
    }
    return std::make_unique<HandleInput>(h, true);
}

std::string SystemErrorText(long error)
{
    wchar_t buffer[512];
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const auto code = static_cast<DWORD>(error);
    // English where the system has it, as on the other platforms.
    DWORD n = FormatMessageW(flags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), buffer, 512, nullptr);
    if (n == 0)
        n = FormatMessageW(flags, nullptr, code, 0, buffer, 512, nullptr);
    while (n > 0 && (buffer[n - 1] == L'\r' || buffer[n - 1] == L'\n' || buffer[n - 1] == L' '))
        --n;
    if (n > 0 && buffer[n - 1] == L'.')
        --n;
    if (n == 0)
        return "error " + std::to_string(code);
    return platform::win32::Narrow(buffer, static_cast<int>(n));
}

long NameTooLongError() { return ERROR_FILENAME_EXCED_RANGE; }

std::size_t FilesThatMayWaitOpen() { return SIZE_MAX; }

}  // namespace cli
