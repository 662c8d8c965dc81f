// The command line's system services on POSIX.
#include "cli/System.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

int Fd(Channel channel) { return channel == Channel::Output ? STDOUT_FILENO : STDERR_FILENO; }

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int) { g_interrupted.store(true); }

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
    // SA_RESTART: the file calls under way on other threads go on.
    struct sigaction interrupt {};
    interrupt.sa_handler = OnInterrupt;
    interrupt.sa_flags = SA_RESTART;
    sigemptyset(&interrupt.sa_mask);
    sigaction(SIGINT, &interrupt, nullptr);
    // A closed pipe is seen as EPIPE on the write instead.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

bool Interrupted() { return g_interrupted.load(); }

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

}  // namespace cli
