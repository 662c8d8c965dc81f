/*
 * Runs one mode per call and turns its result into an exit status: FloorFiles goes on past a
 * failing file, whereas RestoreFolders and MakeLinks stop at the first failure.
 */
#include "Scripted.h"

#include "Batch.h"
#include "Floor.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

int FloorFiles(int argc, char** argv)
{
    int failed = 0;
    for (int i = 0; i < argc; ++i) {
        std::string error;
        if (!FloorCorrect(argv[i], error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

int RestoreFolders(int argc, char** argv)
{
    try {
        for (int i = 0; i < argc; ++i)
            RestoreFolder(argv[i]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

int PeakRss(int argc, char** argv)
{
    if (argc < 1)
        return 2;
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        execvp(argv[0], argv);
        std::perror(argv[0]);
        // _exit leaves the stdio buffers copied from the parent unflushed, so nothing is printed
        // twice; 127 is the shell's status for a command not found.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // A signal can interrupt the wait, which is then repeated; wait4 reports the usage of this
    // child.
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    std::fprintf(stderr, "peak RSS %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
    // A command killed by signal 9 gives 137, as in a shell.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int MakeLinks(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string folder = argv[0];
    const long n = std::atol(argv[1]);
    const int sources = argc - 2;
    char name[64];
    for (long i = 0; i < n; ++i) {
        if (i % 1000 == 0) {
            std::snprintf(name, sizeof name, "/d%04ld", i / 1000);
            std::filesystem::create_directories(folder + name);
        }
        // Link 2500 becomes /d0002/f500.jpg.
        std::snprintf(name, sizeof name, "/d%04ld/f%03ld.jpg", i / 1000, i % 1000);
        const std::string path = folder + name;
        // A path that exists already is accepted as it stands and still printed.
        if (link(argv[2 + i % sources], path.c_str()) != 0 && errno != EEXIST) {
            std::perror(path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
