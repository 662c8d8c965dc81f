// A run on the Qt dialog: the marks beside the paths, the status line and the
// rows' tooltips, the next-problem key, and Stop pressed while a file is
// being written.
#include "UiScript.h"

#include "app/ExifToolDlg.h"
#include "engine/Runner.h"
#include "platform/files/File.h"
#include "platform/qt/Peers.h"
#include "platform/qt/StatusLabel.h"
#include "res/resource.h"
#include "support/JpegMaker.h"
#include "support/LaterFiles.h"
#include "support/TempDir.h"
#include "support/TestStateFolder.h"

#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace uitest;

namespace {

void Click(QWidget* w, int id) { QTest::mouseClick(Control<QPushButton>(w, id), Qt::LeftButton); }

QListView* List(QWidget* w) { return Control<QListView>(w, IDC_FILE_LIST); }

QString Row(QWidget* w, int row, int role)
{
    return List(w)->model()->index(row, 0).data(role).toString();
}

QString Status(QWidget* w) { return dynamic_cast<platform::qt::StatusLabel*>(Control<QWidget>(w, IDC_STATUS))->FullText(); }

// Dismisses every box as it comes, noting its title or text.
void DismissBoxes(std::vector<QString>& seen, int count)
{
    if (count == 0)
        return;
    WhenBoxShown([&seen, count](QMessageBox* box) {
        seen.push_back(box->windowTitle() == QStringLiteral("JPEG Fatal Error") ? box->windowTitle() : box->text());
        DismissBoxes(seen, count - 1);
        Dismiss(box);
    });
}

class Runs : public ::testing::Test {
protected:
    void SetUp() override { ArmWatchdog(); }
    int Run(std::function<void(QWidget*)> script)
    {
        WhenDialogShown(IDD_MAIN_DIALOG, std::move(script));
        return dlg.DoModal();
    }
    TempDir dir;
    CExifToolDlg dlg;
};

}  // namespace

TEST_F(Runs, MarksStatusLineTooltipsAndTheNextProblemKey)
{
    dlg.m_lstFiles.AddString(dir.Write("a.jpg", MakeExifJpeg(64, 32, 1, 1)).c_str());
    dlg.m_lstFiles.AddString(dir.Write("b.jpg", MakeExifJpeg(8, 8, 8, 8)).c_str());
    dlg.m_lstFiles.AddString(dir.Write("c.jpg", Bytes{0x89, 0x50, 0x4E, 0x47}).c_str());
    std::vector<QString> seen;
    Run([&](QWidget* w) {
        AnswerFileDialog(dir.path(), {}, false);  // enables the run's button
        Click(w, IDC_ADD_FILE);
        DismissBoxes(seen, 3);
        Click(w, IDC_CORRECT);
        EXPECT_EQ(Status(w), QStringLiteral("3 files: 1 corrected, 1 right, 1 nothing to correct"));
        EXPECT_EQ(Row(w, 0, platform::qt::ListModel::MarkRole), QStringLiteral("+"));
        EXPECT_EQ(Row(w, 1, platform::qt::ListModel::MarkRole), QStringLiteral("="));
        EXPECT_EQ(Row(w, 2, platform::qt::ListModel::MarkRole), QStringLiteral("-"));
        EXPECT_EQ(Row(w, 0, Qt::ToolTipRole), QStringLiteral("Corrected: 1 x 1 -> 64 x 32"));
        EXPECT_TRUE(Row(w, 0, Qt::DisplayRole).endsWith(QStringLiteral("/a.jpg")));  // the text stays the path

        // F8 in the list: the next item with nothing to correct; its outcome below.
        List(w)->setFocus();
        QTest::keyClick(List(w), Qt::Key_F8);
        EXPECT_EQ(List(w)->currentIndex().row(), 2);
        EXPECT_TRUE(Control<QPushButton>(w, IDC_CHECK)->isEnabled());
        EXPECT_EQ(Status(w),
                  QStringLiteral("Nothing to correct: no frame size (Not a JPEG file: starts with 0x89 0x50)"));
        QTest::keyClick(List(w), Qt::Key_Up);
        EXPECT_EQ(Status(w), QStringLiteral("Right: 8 x 8"));
        Click(w, IDCANCEL);
    });
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("JPEG Fatal Error"), QStringLiteral("Setjmp error!"),
                                          QStringLiteral("Finish Correcting!")}));
}

TEST_F(Runs, UndoLastCorrectionFromTheContextMenuPutsTheFilesBack)
{
    StateFolderScope state;
    const Bytes stale = MakeExifJpeg(64, 32, 1, 1);
    const Bytes right = MakeExifJpeg(8, 8, 8, 8);
    const std::string a = dir.Write("a.jpg", stale);
    dlg.m_lstFiles.AddString(a.c_str());
    dlg.m_lstFiles.AddString(dir.Write("b.jpg", right).c_str());
    std::vector<QString> seen;
    Run([&](QWidget* w) {
        AnswerFileDialog(dir.path(), {}, false);  // enables the run's button
        Click(w, IDC_ADD_FILE);
        DismissBoxes(seen, 1);
        Click(w, IDC_CORRECT);
        ASSERT_EQ(ReadFileBytes(a), MakeExifJpeg(64, 32, 64, 32));

        WhenShown([](QWidget* shown) { return qobject_cast<QMenu*>(shown) != nullptr; },
                  [](QWidget* shown) {
                      QMenu* menu = static_cast<QMenu*>(shown);
                      const QList<QAction*> actions = menu->actions();
                      ASSERT_EQ(actions.size(), 3);
                      EXPECT_EQ(actions[2]->text(), QStringLiteral("復原上次修正(&U)"));
                      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[2]).center());
                  });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w, &click);
        EXPECT_EQ(ReadFileBytes(a), stale);
        EXPECT_EQ(Row(w, 0, platform::qt::ListModel::MarkRole), QStringLiteral("<"));
        EXPECT_EQ(Row(w, 0, Qt::ToolTipRole), QStringLiteral("已復原: 已放回修正前的數值"));
        EXPECT_EQ(Row(w, 1, platform::qt::ListModel::MarkRole), QStringLiteral("="));
        Click(w, IDCANCEL);
    });
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("Finish Correcting!")});
}

TEST_F(Runs, StopPressedWhileAFileIsWrittenEndsTheRunAfterIt)
{
    // More files than the run has in flight at once: those beyond its
    // window from the held one are never started.
    const std::size_t nWindow = RunWindow(kDefaultJobs);
    const std::size_t nFiles = nWindow + 6;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < nFiles; ++i)
        paths.push_back(dir.Write("f" + std::to_string(1000 + i) + ".jpg", MakeExifJpeg(30, 20, 1, 1)));
    for (const std::string& path : paths)
        dlg.m_lstFiles.AddString(path.c_str());

    // The third file's write waits until the user has pressed Stop.
    std::atomic<bool> writing{false}, pressed{false};
    platform::SetBeforeOpenHook([&](const char* path, unsigned flags) {
        if (flags == CFile::modeReadWrite && paths[2] == path) {
            writing = true;
            for (int waited = 0; !pressed && waited < 10000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    bool sawStop = false;
    bool sawProgress = false;
    QString status;
    Run([&](QWidget* w) {
        AnswerFileDialog(dir.path(), {}, false);
        Click(w, IDC_ADD_FILE);
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!writing || pressed)
                return;
            QPushButton* button = Control<QPushButton>(w, IDC_CORRECT);
            sawStop = button->text() == QStringLiteral("Stop") && button->isEnabled()
                      && !Control<QPushButton>(w, IDC_ADD_FILE)->isEnabled();
            // Held back longer than the quiet start: the progress shows.
            if (Control<QProgressBar>(w, IDC_PROGRESS)->isVisible()
                && Status(w).startsWith(QStringLiteral("Correcting 3 of %1").arg(nFiles)))
                sawProgress = true;
            else if (w->isVisible())
                return;  // not yet: look again
            QTest::mouseClick(button, Qt::LeftButton);
            pressed = true;
        });
        user.start(20);
        Click(w, IDC_CORRECT);  // returns when the run is over
        user.stop();
        EXPECT_EQ(Control<QPushButton>(w, IDC_CORRECT)->text(), QStringLiteral("ExifTag Correct"));
        EXPECT_FALSE(Control<QProgressBar>(w, IDC_PROGRESS)->isVisible());
        status = Status(w);
        Click(w, IDCANCEL);
    });
    platform::SetBeforeOpenHook(nullptr);
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(sawProgress);
    // Those under way when Stop was pressed finished whole, and are marked
    // so; none after them was started.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadFileBytes(paths[i]), MakeExifJpeg(30, 20, 30, 20)) << i;
        EXPECT_EQ(dlg.m_lstFiles.GetItemMark(static_cast<int>(i)), "+") << i;
    }
    const int nCorrected =
        3 + CheckLaterFiles(dlg, paths, 3, MakeExifJpeg(30, 20, 1, 1), MakeExifJpeg(30, 20, 30, 20), 2 + nWindow);
    EXPECT_EQ(status, QStringLiteral("Stopped after %1 of %2 files: %1 corrected").arg(nCorrected).arg(nFiles));
}

// A file error deep in a long folder: after its box the focus is in the
// list on its item, Delete removes it, and the status line, too narrow for
// the whole path, keeps the file name and the reason whole.
TEST_F(Runs, AFileErrorLeavesTheFocusOnItsItemAndTheReasonWhole)
{
    std::string deep = dir.path();
    for (const char* folder : {"/photos", "/2024", "/a folder with a rather long name", "/roll 01"})
        deep += folder;
    const std::string missing = deep + "/IMG_0100-missing.jpg";
    dlg.m_lstFiles.AddString(dir.Write("a.jpg", MakeExifJpeg(64, 32, 1, 1)).c_str());
    dlg.m_lstFiles.AddString(missing.c_str());
    std::vector<QString> seen;
    Run([&](QWidget* w) {
        AnswerFileDialog(dir.path(), {}, false);  // enables the run's button
        Click(w, IDC_ADD_FILE);
        DismissBoxes(seen, 1);
        Click(w, IDC_CORRECT);
        ASSERT_EQ(seen.size(), 1u);
        // Its folder is missing too: a path not found.
        EXPECT_EQ(seen[0].toStdString(), missing + " 包含非合法路徑.");
        EXPECT_EQ(w->focusWidget(), List(w));
        EXPECT_EQ(List(w)->currentIndex().row(), 1);

        auto* status = dynamic_cast<platform::qt::StatusLabel*>(Control<QWidget>(w, IDC_STATUS));
        const QString shown = status->ShownText();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Stopped at file 2 of 2: /"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("/IMG_0100-missing.jpg 包含非合法路徑."))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_EQ(Status(w).toStdString(), "Stopped at file 2 of 2: " + missing + " 包含非合法路徑.");

        QTest::keyClick(List(w), Qt::Key_Delete);
        EXPECT_EQ(List(w)->model()->rowCount(), 1);
        EXPECT_EQ(Status(w), QString());
        Click(w, IDCANCEL);
    });
}
