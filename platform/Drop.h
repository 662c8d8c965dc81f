// Files dropped on a dialog: the backend gathers their full paths (UTF-8) and
// hands them to the dialog's OnDropFiles, which reads them back one by one.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace platform {

struct DroppedFiles {
    std::vector<std::string> paths;
};
using DropHandle = const DroppedFiles*;

// As the shell's call: with index 0xFFFFFFFF, the number of files; with no
// buffer, the length of that file's path; else copies at most size - 1 bytes
// of it and a NUL, and returns how many were copied. 0 for an index past the end.
UINT DragQueryFile(DropHandle hDrop, UINT index, char* buffer, UINT size);

}  // namespace platform
