// Test seams of the writing step. Test-only: the programs never set them.
// Set them only while no job runs.
#pragma once

#include "platform/files/File.h"

#include <functional>

namespace engine {

// Runs between a file's two writes, where its values lie in different
// blocks (the width is in, the height not yet). Tests hold a file there to
// stop the program at the worst moment.
using BetweenValuesHook = std::function<void(const char* path)>;
void SetBetweenValuesHook(BetweenValuesHook hook);
// The same between a file's record reaching the journal and its first value.
void SetAfterRecordHook(BetweenValuesHook hook);

// Runs once the file about to be written is held and its identity, length
// and times were found as measured, before its entries are read again and
// the values go in: a test rewrites the file there, in place, through the
// open file, times kept, which only the check of the entries can see.
using BeforeWriteHook = std::function<void(const char* path, CFile& file)>;
void SetBeforeWriteHook(BeforeWriteHook hook);

// Makes every hold against other writers fail, so that the check after the
// write is what protects the file (a network share, FUSE, another opener).
void SetNoHold(bool noHold);

}  // namespace engine
