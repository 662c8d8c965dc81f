// The program's entry point on Linux: starts Qt, then the framework's
// start-up with the Qt backend; it returns when the main dialog ends.
#include "platform/WinApp.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/SessionEnd.h"
#include "platform/qt/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    platform::qt::PrepareApplication(application);
    platform::qt::WatchSessionEnd(application);
    platform::qt::QtUi ui;
    return platform::RunApplication(ui);
}
