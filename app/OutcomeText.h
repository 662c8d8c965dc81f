// The texts of an item's outcome in the user's language: the tooltip's and
// the status line's, the declared size's short form, the mark beside the
// path, and why a size entry holds no size. The store (Outcomes.h) keeps the
// records and their kept texts; this says them.
#pragma once

#include "engine/FileJob.h"
#include "engine/Undo.h"

#include <string>

struct ItemOutcome;

// reason: the record's kept text (the library's message, a box's text, a
// density), empty for none.
std::string DescribeOutcome(const ItemOutcome& record, const std::string& reason);
// The declared size's short form; empty for any other outcome.
std::string DescribeOutcomeBriefly(const ItemOutcome& record, const std::string& reason);
// Each outcome's mark beside the path: told apart without colour.
const char* OutcomeMark(Outcome outcome);
// The mark of what an undo did to an item's file.
const char* UndoMark(UndoOutcome outcome);
// Why a file with nothing to correct has an Exif size entry that holds no
// size; empty for any other file.
std::string UnreadSizeText(const FileReport& report);
