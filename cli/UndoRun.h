// quorvale-cli undo JOURNAL...: each record put back, newest first, and the
// journal both commands write with --journal.
#pragma once

#include "cli/Options.h"
#include "engine/JournalFile.h"
#include "platform/files/WrittenFiles.h"

#include <memory>
#include <string>

namespace cli {

// The journal at path, opened for appending with this program's header, for
// records from at most threads threads at once. Throws what the file layer
// throws.
std::unique_ptr<engine::CJournal> OpenJournal(const std::string& path, unsigned threads);
// The journal --journal names into journal (none without it). False, once
// it has said why, when it cannot be opened: nothing is then to be written.
bool OpenRunJournal(const std::string& path, unsigned threads, std::unique_ptr<engine::CJournal>& journal);
// Brings what a run wrote to the disk: the failure's words, or empty. A
// second request to stop meanwhile ends the program at once.
std::string FlushWritten(CWrittenFiles& written);
// The words for what stopped a journal.
std::string JournalFailureText(engine::CJournal& journal);

// Runs undo; returns the exit status.
int RunUndo(const Options& options);

}  // namespace cli
