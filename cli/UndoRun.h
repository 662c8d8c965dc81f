// quorvale-cli undo JOURNAL...: each record put back, newest first, and the
// journal both commands write with --journal.
#pragma once

#include "cli/Options.h"
#include "engine/JournalFile.h"

#include <memory>
#include <string>

namespace cli {

// The journal at path, opened for appending with this program's header.
// Throws what the file layer throws.
std::unique_ptr<engine::CJournal> OpenJournal(const std::string& path);
// The words for what stopped a journal.
std::string JournalFailureText(engine::CJournal& journal);

// Runs undo; returns the exit status.
int RunUndo(const Options& options);

}  // namespace cli
