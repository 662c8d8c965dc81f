// The tests' own state folder: the dialog's corrections keep their journals
// there, never in the user's. Set for the whole process (and the programs
// it starts) on the first call; removed as the process ends.
#pragma once

#include <string>

// The folder XDG_STATE_HOME (LOCALAPPDATA on Windows) now names.
const std::string& UseTestStateFolder();

// For as long as it lives, the state folder is a fresh one of its own.
class StateFolderScope {
public:
    StateFolderScope();
    ~StateFolderScope();
    StateFolderScope(const StateFolderScope&) = delete;
    StateFolderScope& operator=(const StateFolderScope&) = delete;

    // Where the dialog's journals go under it.
    std::string JournalFolder() const;
    const std::string& Base() const;

private:
    struct Impl;
    Impl* m_impl;
};
