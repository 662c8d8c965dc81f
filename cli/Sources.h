// Every path the command line names, in the order given: the paths typed
// (a folder among them walked with -r), then those of the list. Streamed:
// nothing is collected ahead of what is handed on.
#pragma once

#include "cli/FileResult.h"
#include "cli/Options.h"
#include "cli/PathList.h"
#include "platform/files/Directory.h"

#include <functional>
#include <memory>
#include <string>

namespace cli {

// One path to run the job on, or a result already known (a folder -r could
// not read, a list that could not be read on).
struct Task {
    std::string path;
    Origin origin = Origin::Argument;
    // A file of a walk, as the folder's listing identified it.
    bool identified = false;
    CFileIdentity listed;
    bool ready = false;
    FileResult result;  // when ready
};

class Sources {
public:
    // list: the opened --files-from list, or null.
    Sources(const Options& options, std::unique_ptr<PathList> list);

    // Hands each task to take, in order; take returns false to stop there.
    // False when stopped. pause runs before the list's input is read, which
    // may wait for its writer; false from it ends the list there. A list
    // line longer than the system's longest path is a failed task, with the
    // line's start for its path.
    bool Run(const std::function<bool(Task&&)>& take, const std::function<bool()>& pause = {});
    // Whether Run stopped at a NUL byte in a list read by lines.
    bool NulInList() const { return m_nulInList; }

private:
    bool Argument(const std::string& path, const std::function<bool(Task&&)>& take);

    std::vector<std::string> m_paths;
    bool m_recursive;
    bool m_follow;
    std::string m_listPath;
    std::unique_ptr<PathList> m_list;
    bool m_nulInList = false;
    platform::WalkedFolders m_walked;  // across the arguments: a folder reached twice is read once
};

// How much of a list line that is too long is shown.
constexpr std::size_t kCutPathShown = 256;

}  // namespace cli
