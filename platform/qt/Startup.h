// What the program's entry point sets up before the application starts: the
// program's language, Qt's own translations for the user's language, and no
// settings storage.
#pragma once

class QApplication;
class QCoreApplication;
class QLocale;
class QTranslator;

namespace platform::qt {

void PrepareApplication(QApplication& application);

// The program's texts in the language of the user's messages: the first of
// LC_ALL, LC_MESSAGES and LANG that is set (Traditional Chinese for zh_TW,
// zh_HK and zh_MO, English for any other, C and POSIX included).
void ChooseLanguage();

// Installs Qt's own catalogue for locale; returns it (a child of
// application), or null when there is none for that language.
QTranslator* InstallQtTranslations(QCoreApplication& application, const QLocale& locale);

}  // namespace platform::qt
