// Where the dialog keeps the journals of its corrections: the user's state
// folder (Linux: $XDG_STATE_HOME/quorvale, by default ~/.local/state/quorvale;
// Windows: %LOCALAPPDATA%\Quorvale), one journal per run named by the run's
// start time in UTC, so that names sort as the runs started
// ("20261218T024012.123456Z.jsonl": no ':', which Windows refuses).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The folder, created (its owner's only) when missing and bCreate says so;
// empty when the system names none, or it is not there and not made.
std::string JournalFolder(bool bCreate = true);

// A journal's name for a run started at micros (microseconds since 1970).
std::string JournalName(std::int64_t micros);
// The start time a journal's name holds; false for a name of another form.
bool JournalNameTime(const std::string& name, std::int64_t& micros);

// The names of the journals in folder, oldest first; the last is the newest run's.
std::vector<std::string> ListJournals(const std::string& folder);
// The newest journal's full path; empty when there is none.
std::string LastJournal(const std::string& folder);
// Removes the journals of runs started before cutoff (microseconds since
// 1970), as their names say; a file whose name is not a journal's is left
// alone, and a failure is passed over.
void RemoveJournalsBefore(const std::string& folder, std::int64_t cutoff);

// A name in folder that no file has yet for a run started at micros: a later
// microsecond when that one's name is taken. Empty when none is found.
std::string FreeJournalPath(const std::string& folder, std::int64_t micros);

// The system side of the above: the names in a folder, whether a path
// names anything, and removal (quietly false on failure).
std::vector<std::string> FolderNames(const std::string& folder);
bool PathExists(const std::string& path);
bool RemoveFilePath(const std::string& path);

// This machine's name (UTF-8), which a journal's first line carries; empty
// when the system does not tell it.
std::string HostName();

}  // namespace platform
