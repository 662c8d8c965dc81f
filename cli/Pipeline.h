// Runs the per-file job on many threads and hands the results back in the
// order the paths came, streaming: a bounded window of paths is in flight,
// so a list of any length takes the same memory.
//
// One thread reads the sources, N workers run the jobs, and the calling
// thread delivers. A stop (Ctrl+C, SIGTERM, SIGHUP, the output gone) takes
// effect between files: no job is started after it, and the jobs under way
// finish, their results still delivered. Memory that runs out on any thread
// stops the run the same way.
#pragma once

#include "cli/FileResult.h"
#include "cli/Sources.h"

#include <functional>
#include <memory>

namespace cli {

struct Delivery {
    // Each result in order, also those of files that finish after a stop;
    // false stops the run (the output is gone).
    std::function<bool(const FileResult&)> result;
    // After each batch of results and each wait for one: at least every
    // tenth of a second while the run goes on. False stops the run too.
    std::function<bool()> tick;
};

enum class RunEnd {
    Finished,
    Interrupted,   // a request to stop (StopReason says which)
    Stopped,       // by the delivery: the output is gone
    NulInList,     // a list read by lines holds a NUL: what came before it was run
    OutOfMemory,
};

// Two items that are the same file (device and inode, whatever their names)
// never run at once: the later waits. jobs 0: kDefaultJobs, or
// kShareJobs when the first file is on a share.
RunEnd RunPipeline(std::shared_ptr<Sources> sources, unsigned jobs, const JobOptions& options,
                   const Delivery& delivery);

}  // namespace cli
