// The file layer's part that both backends share.
#include "platform/files/File.h"

namespace platform {

namespace {
BeforeOpenHook& Hook()
{
    static BeforeOpenHook hook;
    return hook;
}
}  // namespace

void SetBeforeOpenHook(BeforeOpenHook hook) { Hook() = std::move(hook); }

void RunBeforeOpenHook(const char* path, unsigned flags)
{
    if (Hook())
        Hook()(path, flags);
}

}  // namespace platform
