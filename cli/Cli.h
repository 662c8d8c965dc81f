// The command line program: quorvale-cli check|correct [options] PATH...
#pragma once

#include <string>
#include <vector>

namespace cli {

// Runs the program on its arguments (UTF-8, without the program's name) and
// returns its exit status: 0 no file failed, 1 a file failed (or the output
// could not be written), 2 a usage error, 3 (check) some file needs
// correcting and none failed, 130, 143 or 129 stopped by Ctrl+C, SIGTERM or
// SIGHUP (StopStatus, the same numbers on Windows), 141 the output's reader
// went away.
int RunCli(const std::vector<std::string>& args);

// Writes the one-line reason and the usage to standard error; returns 2.
int UsageFailure(const std::string& reason);

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNeedsCorrecting = 3;
constexpr int kExitClosedOutput = 141;

}  // namespace cli
