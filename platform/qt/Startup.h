// What the program's entry point sets up before the application starts:
// Qt's own translations for the user's language, and no settings storage.
#pragma once

class QApplication;
class QCoreApplication;
class QLocale;
class QTranslator;

namespace platform::qt {

void PrepareApplication(QApplication& application);

// Installs Qt's own catalogue for locale; returns it (a child of
// application), or null when there is none for that language.
QTranslator* InstallQtTranslations(QCoreApplication& application, const QLocale& locale);

}  // namespace platform::qt
