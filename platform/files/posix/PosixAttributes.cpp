#include "platform/files/Attributes.h"

namespace platform {

// No file system here keeps a file online only behind a local name.
bool IsOnlineOnly(const char*) { return false; }

}  // namespace platform
