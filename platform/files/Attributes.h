// What a file's attributes say before it is opened.
#pragma once

namespace platform {

// True for a file that is only a placeholder of a file kept online (a cloud
// sync client's), which opening or reading would download. Such attributes
// exist on Windows only; elsewhere this is always false.
bool IsOnlineOnly(const char* path);

}  // namespace platform
