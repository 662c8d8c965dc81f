// Maps a Win32 error code (GetLastError) to a CFileException cause.
#pragma once

namespace platform::win32 {
int CauseFromError(unsigned long error);
}
