// Maps a POSIX error number (errno) to a CFileException cause.
#pragma once

namespace platform::posix {
int CauseFromErrno(int err);
}
