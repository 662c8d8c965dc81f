// Whether a file found under a folder is still reached from that folder
// without a link: what a walk that passes over links would find at its path
// now. The dialog asks it before each command opens a file its folder gave,
// long after the walk listed it.
#pragma once

#include "platform/files/File.h"

#include <string>

namespace platform {

enum class Reach {
    File,  // a regular file, every folder on the way a folder
    Link,  // a link (a junction, a reparse point) on the way or at the end
    None,  // nothing there, or not a regular file: the open will say what
};

// path lies under root (root itself is taken whatever it is reached
// through, as a walk takes it). For Reach::File, identity is the file's, which
// the open that follows must find, so that a swap in between is caught.
Reach ReachUnder(const std::string& root, const std::string& path, CFileIdentity& identity);

}  // namespace platform
