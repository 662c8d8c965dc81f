// Test seam of the writing step: a hook that runs between a file's two
// writes, where its values lie in different blocks (the width is in, the
// height not yet). Tests hold a file there to stop the program at the worst
// moment. Test-only: the programs never set it. Set it only while no job runs.
#pragma once

#include <functional>

namespace engine {

using BetweenValuesHook = std::function<void(const char* path)>;
void SetBetweenValuesHook(BetweenValuesHook hook);
// The same between a file's record reaching the journal and its first value.
void SetAfterRecordHook(BetweenValuesHook hook);

}  // namespace engine
