// What kind of storage holds a file: a share answers every request after a
// round trip to its server, so a run there wants many more files in flight
// than the few a local disk or the page cache keeps busy.
#pragma once

#include <string>

namespace platform {

// Whether path is on a network share or a file system served by a program
// (FUSE: sshfs, rclone, a desktop's share mounts), where each request waits
// on something outside the kernel. False when the system cannot tell (a path
// that does not exist, for one).
bool IsOnShare(const std::string& path);

}  // namespace platform
