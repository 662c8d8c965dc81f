// The attributes' test seam, which both backends ask.
#include "platform/files/Attributes.h"

#include <utility>

namespace platform {

namespace {
AttributesHook& Hook()
{
    static AttributesHook hook;
    return hook;
}
}  // namespace

void SetAttributesHook(AttributesHook hook) { Hook() = std::move(hook); }

std::uint32_t HookedAttributes(const char* path) { return Hook() ? Hook()(path) : 0; }

}  // namespace platform
