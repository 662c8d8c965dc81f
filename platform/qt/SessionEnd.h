// The end of the user's session reaching the main dialog as it does on
// Windows (WM_ENDSESSION): the session manager's request to save, or the
// SIGTERM (or SIGHUP) that logging out sends when there is none. The dialog
// then finishes the file in hand, stops and closes, instead of the program
// being killed in the middle of a write.
#pragma once

class QApplication;

namespace platform::qt {

void WatchSessionEnd(QApplication& application);

}  // namespace platform::qt
