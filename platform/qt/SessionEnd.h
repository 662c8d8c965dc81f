// The end of the user's session reaching the main dialog as it does on
// Windows (WM_ENDSESSION): the SIGTERM that logging out sends to every
// process of the session (or SIGHUP, when the terminal that started it
// goes). The dialog then finishes the file in hand, stops and closes,
// instead of the program being killed in the middle of a write.
#pragma once

class QApplication;

namespace platform::qt {

void WatchSessionEnd(QApplication& application);

}  // namespace platform::qt
