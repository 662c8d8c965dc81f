// The C stream that the frame-size probe reads. Opening refuses anything that
// is not an ordinary file (a directory, a FIFO, a device) instead of blocking
// or handing the decoder something endless, the way the C runtime refuses
// them on Windows.
#pragma once

#include <cstdio>

namespace platform {
FILE* OpenReadStream(const char* path);  // nullptr when it cannot be opened
}
