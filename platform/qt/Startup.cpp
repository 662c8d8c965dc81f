#include "platform/qt/Startup.h"

#include "res/Strings.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <cstdlib>

namespace platform::qt {

namespace {

// A folder that can never be created, not even by root: settings written
// there fail silently.
const char kNoSettings[] = "/dev/null/quorvale-keeps-no-settings";

}  // namespace

QTranslator* InstallQtTranslations(QCoreApplication& application, const QLocale& locale)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&application);
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

void ChooseLanguage()
{
    SetResLanguage(LanguageForEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                          std::getenv("LANG")));
}

void PrepareApplication(QApplication& application)
{
    // The modal runs are the program's loops: hiding the last window must not
    // end them.
    application.setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvale"));

    // Qt's file dialog reads and writes its history and layout through
    // QSettings; the program keeps no state, so give it nowhere to keep it.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, QString::fromLatin1(kNoSettings));

    // Standard buttons and the file dialog in the user's language.
    InstallQtTranslations(application, QLocale());
}

}  // namespace platform::qt
