// The program's entry point on Linux: starts Qt, then the framework's
// start-up with the Qt backend; it returns when the main dialog ends.
#include "platform/WinApp.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/SessionEnd.h"
#include "platform/qt/Startup.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // QApplication has taken its own options (-style, -platform, ...) out of
    // argv; the rest are the paths to start with, kept byte for byte, as a
    // file's name on Linux need not be UTF-8.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    platform::qt::ChooseLanguage();
    platform::qt::PrepareApplication(application);
    platform::qt::WatchSessionEnd(application);
    platform::qt::QtUi ui;
    return platform::RunApplication(ui, arguments);
}
