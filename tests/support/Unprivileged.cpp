/*
 * Runs a test body in a forked child, so that a lowered file size limit or dropped privileges do
 * not stick to the test process. The child sends the body's string back through a pipe, and the
 * parent adds a note if the child ended badly. The other runners change the child's state first
 * and then call the body.
 */
#include "support/Unprivileged.h"

#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uid_t kNobody = 65534;
}

std::string RunWithFileSizeLimit(std::size_t limit, const std::function<std::string()>& body)
{
    return RunInChild([&] {
        // An ignored signal stays ignored across fork, so the default is put back here.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit bytes{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &bytes) != 0)
            return std::string("setrlimit failed");
        return body();
    });
}

std::string RunInChild(const std::function<std::string()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0) {
        close(fds[0]);
        const std::string result = body();
        const char* p = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        // _exit skips static destructors and exit handlers, so the child does not delete temporary
        // folders that the parent still uses.
        _exit(0);
    }
    // The parent must close its copy of the write end, or the read loop would never see the end of
    // the pipe.
    close(fds[1]);
    std::string result;
    char buffer[512];
    ssize_t n;
    // Reading comes before waitpid because a result larger than the pipe's buffer would block the
    // child until someone reads it.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return result + " (child killed by signal " + std::to_string(WTERMSIG(status)) + ")";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result += " (child ended abnormally)";
    return result;
}

std::string RunUnprivileged(const std::function<std::string()>& body)
{
    if (geteuid() != 0)
        return body();
    return RunInChild([&]() -> std::string {
        // The user ID goes last: once it is dropped, the process may no longer change its groups.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            return "cannot drop privileges";
        // The tests' state folder is root's: the user's own, for the
        // dialog's journals, removed with them.
        char state[] = "/tmp/quorvale-state-XXXXXX";
        if (!mkdtemp(state))
            return "cannot make a state folder";
        setenv("XDG_STATE_HOME", state, 1);
        std::string result = body();
        std::error_code ignored;
        // Removed here because the child's _exit runs no cleanup.
        std::filesystem::remove_all(state, ignored);
        return result;
    });
}

void ShareFolder(const std::string& folder) { chmod(folder.c_str(), 0755); }

void ShareFile(const std::string& file, bool writable)
{
    chmod(file.c_str(), writable ? 0666 : 0444);
}
