// The command line's system services on POSIX.
#include "cli/System.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

int Fd(Channel channel) { return channel == Channel::Output ? STDOUT_FILENO : STDERR_FILENO; }

std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> g_endOnASecond{false};

// All it does is note the first request: the run looks at it between files.
// During the final flush a second one ends the program.
extern "C" void OnStopSignal(int signal)
{
    int none = 0;
    if (!g_stopSignal.compare_exchange_strong(none, signal) && g_endOnASecond.load()) {
        static const char text[] = "quorvale-cli: stopped while bringing the corrections to the disk\n";
        const ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
        (void)ignored;
        _exit(128 + none);
    }
}

class FdInput : public Input {
public:
    FdInput(int fd, bool owned) : m_fd(fd), m_owned(owned) {}
    ~FdInput() override
    {
        if (m_owned)
            close(m_fd);
    }
    long Read(char* buffer, std::size_t size, long& error) override
    {
        for (;;) {
            const ssize_t n = read(m_fd, buffer, size);
            if (n >= 0)
                return static_cast<long>(n);
            if (errno != EINTR) {
                error = errno;
                return -1;
            }
        }
    }

private:
    int m_fd;
    bool m_owned;
};

}  // namespace

bool IsTerminal(Channel channel) { return isatty(Fd(channel)) == 1; }

WriteStatus Write(Channel channel, const char* text, std::size_t size, long& error)
{
    while (size > 0) {
        const ssize_t n = write(Fd(channel), text, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return errno == EPIPE ? WriteStatus::Closed : WriteStatus::Failed;
        }
        text += n;
        size -= static_cast<std::size_t>(n);
    }
    return WriteStatus::Written;
}

void CatchInterruptAndClosedPipes()
{
    // SA_RESTART: the file calls under way go on. The handler stays for the
    // whole run, so a second request cannot end the program inside a write
    // either.
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    for (const int signal : kStopSignals)
        sigaddset(&stop.sa_mask, signal);
    for (const int signal : kStopSignals) {
        struct sigaction current;
        if (sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO)
            && current.sa_handler == SIG_IGN)
            continue;  // nohup, or a background job of a shell
        sigaction(signal, &stop, nullptr);
    }
    // A closed pipe is seen as EPIPE on the write instead.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

void KeepFileSizeLimitFromEnding()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

void EndOnASecondStop() { g_endOnASecond.store(true); }

const std::atomic<int>& StopRequestFlag() { return g_stopSignal; }

StopRequest StopReason()
{
    switch (g_stopSignal.load()) {
    case 0: return StopRequest::None;
    case SIGTERM: return StopRequest::Terminate;
    case SIGHUP: return StopRequest::HangUp;
    default: return StopRequest::Interrupt;
    }
}

const char* StopWords(StopRequest request)
{
    switch (request) {
    case StopRequest::Terminate: return "SIGTERM";
    case StopRequest::HangUp: return "SIGHUP";
    default: return "Ctrl+C";
    }
}

int StopStatus(StopRequest request)
{
    switch (request) {
    case StopRequest::Terminate: return 128 + SIGTERM;
    case StopRequest::HangUp: return 128 + SIGHUP;
    default: return 128 + SIGINT;
    }
}

void KeepStopRequestsAway()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kStopSignals)
        sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void RunEnded() {}

std::unique_ptr<Input> OpenInput(const std::string& path, long& error)
{
    if (path == "-")
        return std::make_unique<FdInput>(STDIN_FILENO, false);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        error = EISDIR;
        return nullptr;
    }
    return std::make_unique<FdInput>(fd, true);
}

std::string SystemErrorText(long error)
{
    char buffer[256];
    // The GNU strerror_r, which may return a static text instead of filling
    // the buffer; either way nothing shared is written.
    return strerror_r(static_cast<int>(error), buffer, sizeof buffer);
}

long NameTooLongError() { return ENAMETOOLONG; }

std::size_t FilesThatMayWaitOpen()
{
    // The workers' files, the standard streams, the journal, the list, the
    // folders a walk holds open and those the flush keeps: 64 is plenty.
    constexpr rlim_t kKept = 64;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return SIZE_MAX;
    if (limit.rlim_cur <= kKept + 2)
        return 1;
    return static_cast<std::size_t>((limit.rlim_cur - kKept) / 2);
}

}  // namespace cli
