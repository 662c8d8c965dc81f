/*
 * Starts a program with its three standard streams tied to the test, feeds its input and gathers
 * what it writes. The constructor forks and keeps the parent's ends; from then on `Pump` does all
 * the reading, appending to the run's texts and setting an end to -1 once it closes. Writing and
 * waiting both go through `Pump`, so a child with much to say does not block on a full pipe while
 * the test waits for it. `Wait` comes last: it closes the input, reads to the end and collects the
 * status.
 */
#include "support/ChildProcess.h"

#include "platform/files/Paths.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

std::string ProgramBeside(const std::string& name)
{
    const std::string self = platform::ProgramFilePath();
    // Without a slash, `npos + 1` wraps to 0 and the bare name is returned.
    return self.substr(0, self.find_last_of('/') + 1) + name;
}

Child::Child(const std::string& program, const ProgramCall& call) : m_timeoutSeconds(call.timeoutSeconds)
{
    // A child that has ended makes a write to its input fail, not end the test.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    // Close-on-exec keeps the pipes' own descriptors out of the new program; the copies made by
    // `dup2` do not carry the flag. A child still holding `in[1]` would never see its input end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return;
    if (call.errorToTerminal) {
        // What the child writes there is read from the other side; its line
        // ends stay as written.
        if (openpty(&err[0], &err[1], nullptr, nullptr, nullptr) != 0)
            return;
        termios raw{};
        tcgetattr(err[1], &raw);
        cfmakeraw(&raw);
        tcsetattr(err[1], TCSANOW, &raw);
        fcntl(err[0], F_SETFD, FD_CLOEXEC);
        fcntl(err[1], F_SETFD, FD_CLOEXEC);
    } else if (pipe2(err, O_CLOEXEC) != 0) {
        return;
    }
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), call.args.begin(), call.args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    // `execv` needs a null at the end. The pointers refer into `argv`, which must not change from
    // here on.
    pointers.push_back(nullptr);

    m_pid = fork();
    if (m_pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // An ignored signal stays ignored across `execv`, so the parent's setting is undone here.
        signal(SIGPIPE, SIG_DFL);
        // As a terminal's program starts, whatever this test was started with.
        for (const int sig : {SIGINT, SIGTERM, SIGHUP})
            signal(sig, SIG_DFL);
        if (!call.folder.empty() && chdir(call.folder.c_str()) != 0)
            _exit(126);
        execv(program.c_str(), pointers.data());
        // `_exit` keeps the forked copy from running the test program's exit handlers or flushing
        // its buffers a second time.
        _exit(127);
    }
    // If the parent kept `out[1]` or `err[1]`, its reads would never come to an end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    m_in = in[1];
    m_out = out[0];
    m_err = err[0];
    // A full pipe then gives EAGAIN, on which `Write` reads the outputs instead of blocking.
    fcntl(m_in, F_SETFL, O_NONBLOCK);
}

Child::~Child()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_in, m_out, m_err})
        if (fd >= 0)
            close(fd);
}

// Reads what there is of both outputs; false once both have ended.
bool Child::Pump(int timeoutMs)
{
    // `poll` passes over negative descriptors, so an output already closed needs no special case.
    pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0)
        return m_out >= 0 || m_err >= 0;
    int* ends[2] = {&m_out, &m_err};
    std::string* into[2] = {&m_run.out, &m_run.err};
    for (int i = 0; i < 2; ++i) {
        if (*ends[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[65536];
        const ssize_t n = read(*ends[i], buffer, sizeof buffer);
        if (n > 0) {
            into[i]->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            // A terminal whose other side has closed gives an error instead of 0, and that counts
            // as the end too.
            close(*ends[i]);
            *ends[i] = -1;
        }
    }
    return m_out >= 0 || m_err >= 0;
}

void Child::Write(const std::string& text)
{
    // Any error but a full pipe, such as a child that has gone, drops the rest of the text
    // silently.
    std::size_t done = 0;
    while (done < text.size() && m_in >= 0) {
        const ssize_t n = write(m_in, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (errno == EAGAIN)
            Pump(10);
        else
            break;
    }
}

void Child::CloseInput()
{
    if (m_in >= 0)
        close(m_in);
    m_in = -1;
}

const std::string& Child::AwaitOutput(std::size_t n)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeoutSeconds);
    // Returns at the deadline or the output's end as well, so the text may be shorter than `n`.
    while (m_run.out.size() < n && m_out >= 0 && std::chrono::steady_clock::now() < until)
        Pump(100);
    return m_run.out;
}

const std::string& Child::AwaitError(const std::string& text)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeoutSeconds);
    while (m_run.err.find(text) == std::string::npos && m_err >= 0 && std::chrono::steady_clock::now() < until)
        Pump(100);
    return m_run.err;
}

void Child::CloseOutput()
{
    if (m_out >= 0)
        close(m_out);
    m_out = -1;
}

void Child::Signal(int signal) { kill(m_pid, signal); }

ProgramRun Child::Wait()
{
    // A child that reads until its input ends could not finish otherwise.
    CloseInput();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeoutSeconds);
    while (Pump(100)) {
        if (std::chrono::steady_clock::now() >= until) {
            kill(m_pid, SIGKILL);
            m_run.timedOut = true;
        }
    }
    int status = 0;
    if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid)
        m_run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The destructor then neither signals nor waits for a process already collected.
    m_pid = -1;
    return m_run;
}

ProgramRun RunProgram(const std::string& program, const ProgramCall& call)
{
    Child child(program, call);
    child.Write(call.input);
    return child.Wait();
}
