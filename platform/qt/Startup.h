// What the program's entry point sets up before the application starts:
// Qt's own translations for the user's language, and no settings storage.
#pragma once

class QApplication;

namespace platform::qt {

void PrepareApplication(QApplication& application);

}  // namespace platform::qt
