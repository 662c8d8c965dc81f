// The widget tests run on Qt's offscreen platform with the real backend
// installed, as the program's entry point installs it.
#include "platform/qt/QtUi.h"
#include "platform/qt/Startup.h"
#include "res/Strings.h"
#include "support/TestStateFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    UseTestStateFolder();  // the dialogs' journals go there, not into the user's folder
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();  // listing needs no display
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::qt::PrepareApplication(application);
    // The texts a Traditional Chinese user reads, whose file errors and About
    // box are fixed word for word; the English ones have tests of their own.
    SetResLanguage(ResLanguage::TraditionalChinese);
    platform::qt::QtUi ui;
    platform::SetUiBackend(&ui);
    const int result = RUN_ALL_TESTS();
    platform::SetUiBackend(nullptr);
    return result;
}
