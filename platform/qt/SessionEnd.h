// The end of the user's session reaching the main dialog as it does on
// Windows (WM_ENDSESSION): the SIGTERM that logging out (or a service
// manager) sends, SIGHUP when the terminal that started it goes, and Ctrl+C
// (SIGINT) in that terminal. Any box up then closes as Escape would, and the
// dialog finishes the files in hand, stops and closes, instead of the
// program being killed in the middle of a write or waiting for a user.
// The handlers stay for the program's life, so a second signal cannot end it
// inside a write either; one it was started ignoring (nohup) stays ignored.
#pragma once

class QApplication;

namespace platform::qt {

void WatchSessionEnd(QApplication& application);

}  // namespace platform::qt
