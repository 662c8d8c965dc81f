// The command line as the user typed it: the command, the options and the
// paths, checked and parsed once before anything runs.
#pragma once

#include "engine/FileJob.h"
#include "engine/Runner.h"

#include <string>
#include <vector>

namespace cli {

// Threads when --jobs is not given: the runner's, which the dialog takes too
// (more when the first file is on a share).
using ::kDefaultJobs;
using ::kShareJobs;
constexpr unsigned kMaxJobs = 256;

struct Options {
    JobMode mode = JobMode::Check;
    bool undo = false;  // quorvale-cli undo: the paths are journals
    bool help = false;
    bool version = false;
    bool recursive = false;   // -r: folders named as paths give their JPEG files
    bool follow = false;      // -L: and links to folders under them are followed
    bool json = false;
    bool quiet = false;       // only failures, no summary, no progress
    bool keepModified = false;
    bool noSync = false;        // --no-sync: the corrections are not flushed to the disk at the end
    bool includeDeclared = false;  // correct declared sizes too
    bool nulSeparated = false;  // -0: the list's paths end in NUL, not a line end
    unsigned jobs = 0;  // --jobs; 0 when not given: kDefaultJobs, or kShareJobs on a share
    std::vector<std::string> paths;
    std::string listPath;  // --files-from; "-" is standard input; empty: none
    std::string journalPath;  // --journal: each file's record before it is written; empty: none
};

// A command line that cannot be run, with the one-line reason.
struct UsageError {
    std::string reason;
};

// The arguments after the program's name. Options may come anywhere, short
// ones together (-rq), values joined (--jobs=8, -j8) or apart; "--" ends the
// options. Throws UsageError.
Options ParseOptions(const std::vector<std::string>& args);

// The usage line, and the whole help (usage, commands, options, exit status).
const char* UsageText();
std::string HelpText();

}  // namespace cli
