#include "platform/files/Attributes.h"

namespace platform {

// No file system here keeps a file online only behind a local name.
bool IsOnlineOnly(const char* path) { return (HookedAttributes(path) & kOnlineOnlyAttributes) != 0; }

}  // namespace platform
