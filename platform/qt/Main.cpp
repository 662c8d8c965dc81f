// The framework's entry point: starts Qt, installs the backend and runs the
// application object's InitInstance, which returns when the main dialog ends.
#include "platform/WinApp.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    platform::qt::PrepareApplication(application);
    platform::qt::QtUi ui;
    platform::SetUiBackend(&ui);
    // FALSE, as always here: the program ends without a message loop.
    if (CWinApp* app = AfxGetApp())
        app->InitInstance();
    platform::SetUiBackend(nullptr);
    return 0;
}
