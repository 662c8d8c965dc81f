// Message boxes and their owners, and the system menu's stand-in with the
// About box it opens.
#include "UiScript.h"

#include "app/ExifToolDlg.h"
#include "platform/WinApp.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/Startup.h"
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// The button's handler runs inside this call. If it opens a box, the call returns only after that
// box is gone, so whatever answers the box must be armed before the click.
void Click(QWidget* w, int id) { QTest::mouseClick(Control<QPushButton>(w, id), Qt::LeftButton); }

QListView* List(QWidget* w) { return Control<QListView>(w, IDC_FILE_LIST); }

void SelectRow(QWidget* w, int row)
{
    // An item view takes its mouse events on the viewport, and visualRect is in the viewport's
    // coordinates, so the click goes there and not to the list widget.
    QListView* list = List(w);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
}

// The first function accepts nothing but a QMenu, which is what makes the static_cast in the
// second one valid. The timer is returned so that a test expecting no menu can stop the watch.
QTimer* WhenMenuShown(std::function<void(QMenu*)> action)
{
    return WhenShown([](QWidget* w) { return qobject_cast<QMenu*>(w) != nullptr; },
                     [action](QWidget* w) { action(static_cast<QMenu*>(w)); });
}

// Clicks the entry at its place in the menu instead of triggering the action, so the menu closes
// and answers as it does for a user. The About entry is the second of three, after the separator.
void ChooseAbout(QMenu* menu)
{
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1]->text(), QStringLiteral("關於 Quorvale(&A)..."));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[1]).center());
}

class Boxes : public ::testing::Test {
protected:
    // As in the program, the dialog is the application's main window.
    void SetUp() override
    {
        ArmWatchdog();
        app.m_pMainWnd = &dlg;
    }

    // The script runs inside DoModal, which returns only when the dialog ends, so each script must
    // finish by closing it, here with IDCANCEL. Locals a test captures by reference stay alive for
    // the same reason.
    int Run(std::function<void(QWidget*)> script)
    {
        WhenDialogShown(IDD_MAIN_DIALOG, std::move(script));
        return dlg.DoModal();
    }

    CWinApp app;
    TempDir dir;
    CExifToolDlg dlg;
};

}  // namespace

TEST_F(Boxes, OwnedBoxBlocksTheDialogAndShowsOneLineBreak)
{
    // The frame is 64x48 and the Exif sizes say 1600x1200, so a mix-up of the two would show in
    // the text of the box.
    dlg.m_lstFiles.AddString(dir.Write("a.jpg", MakeExifJpeg(64, 48, 1600, 1200)).c_str());
    Run([&](QWidget* w) {
        SelectRow(w, 0);
        WhenBoxShown([&](QMessageBox* box) {
            EXPECT_EQ(box->parentWidget(), w);
            // Window modality blocks the owner, which is why the parent has to be the dialog's own
            // widget.
            EXPECT_EQ(box->windowModality(), Qt::WindowModal);
            EXPECT_EQ(QApplication::activeModalWidget(), box);
            EXPECT_EQ(box->text(), QStringLiteral("Exif Info Width: 1600, Height: 1200 \n"
                                                  "Image Info Width: 64, Height: 48"));
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            EXPECT_EQ(box->windowTitle(), QString::fromStdString(platform::GetAppDisplayName()));
            EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint);
            Dismiss(box);
        });
        Click(w, IDC_CHECK);
        // Click has returned, so the box is dismissed and Check is over; the size it read stays in
        // the dialog.
        EXPECT_EQ(dlg.m_nImageWidth, 64);
        Click(w, IDCANCEL);
    });
}

// A box with a short text is still as wide as its caption and the title
// bar's buttons, so that a window manager shows the caption whole; the main
// dialog's fixed frame does not take a maximised state.
TEST_F(Boxes, BoxesShowTheirCaptionWholeAndTheFrameStaysFixed)
{
    // The Exif sizes already agree with the frame, yet the closing message is still expected.
    dlg.m_lstFiles.AddString(dir.Write("a.jpg", MakeExifJpeg(64, 48, 64, 48)).c_str());
    Run([&](QWidget* w) {
        // Equal minimum and maximum sizes are what keep the frame fixed.
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        const QSize fixed = w->size();
        w->setWindowState(Qt::WindowMaximized);
        // The state change has to be processed before it can be seen to have been refused.
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w->size(), fixed);

        WhenBoxShown([&](QMessageBox* box) {
            EXPECT_EQ(box->text(), QStringLiteral("Finish Correcting!"));
            // The caption is measured in bold, the wider case, and the 100 pixels on top leave
            // room for the title bar's buttons.
            QFont bold = box->font();
            bold.setBold(true);
            EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 100);
            Dismiss(box);
        });
        Click(w, IDC_CORRECT);
        Click(w, IDCANCEL);
    });
}

TEST_F(Boxes, OwnerlessBoxesLeaveNoCommandToStartInside)
{
    dlg.m_lstFiles.AddString(dir.Write("broken.jpg", Bytes{'n', 'o', 't'}).c_str());
    std::vector<QString> seen;
    Run([&](QWidget* w) {
        // AddString puts the file in the list without going through the Add command, so Delete All
        // needs this step to be on. Otherwise its being off further down would prove nothing about
        // Check.
        AnswerFileDialog(dir.path(), {}, false);  // a cancelled addition enables Delete All
        Click(w, IDC_ADD_FILE);
        SelectRow(w, 0);
        WhenBoxShown([&](QMessageBox* fatal) {
            seen.push_back(fatal->windowTitle());
            EXPECT_EQ(fatal->parentWidget(), nullptr);
            EXPECT_EQ(fatal->windowModality(), Qt::NonModal);
            EXPECT_EQ(fatal->icon(), QMessageBox::Critical);
            // With no modal widget active, Qt lets input through to the dialog, so only the
            // disabled buttons keep a second command from starting.
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            // The dialog is not blocked, but every command is off while Check
            // is not over: a click on Delete All does nothing.
            for (int id : {IDC_ADD_FILE, IDC_CHECK, IDC_CORRECT, IDC_DELETE_ALL})
                EXPECT_FALSE(Control<QPushButton>(w, id)->isEnabled()) << id;
            Click(w, IDC_DELETE_ALL);
            EXPECT_EQ(dlg.m_lstFiles.GetCount(), 1);
            // Each box opens only after the one before it is dismissed, so its watcher is armed
            // inside the previous handler, just before Dismiss. Armed together, the watchers could
            // all answer the first box.
            WhenBoxShown([&](QMessageBox* setjmp) {
                seen.push_back(setjmp->text());
                EXPECT_EQ(setjmp->parentWidget(), nullptr);
                EXPECT_EQ(setjmp->icon(), QMessageBox::NoIcon);
                WhenBoxShown([&](QMessageBox* report) {
                    // The first 15 characters are exactly "Exif Info Width"; the numbers that
                    // follow are not compared here.
                    seen.push_back(report->text().left(15));
                    EXPECT_EQ(report->parentWidget(), w);
                    Dismiss(report);
                });
                Dismiss(setjmp);
            });
            Dismiss(fatal);
        });
        // This returns only after all three boxes have been answered, so the buttons below are
        // read once Check is over.
        Click(w, IDC_CHECK);
        // As before once it is over.
        for (int id : {IDC_ADD_FILE, IDC_CHECK, IDC_CORRECT, IDC_DELETE_ALL})
            EXPECT_TRUE(Control<QPushButton>(w, id)->isEnabled()) << id;
        Click(w, IDCANCEL);
    });
    // The order is part of the check: the fatal error by its title, then the other two by their
    // text.
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("JPEG Fatal Error"), QStringLiteral("Setjmp error!"),
                                          QStringLiteral("Exif Info Width")}));
}

TEST_F(Boxes, SystemModalBoxStaysOnTopWithItsIcon)
{
    Run([&](QWidget* w) {
        WhenBoxShown([&](QMessageBox* box) {
            EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(box->parentWidget(), w);
            Dismiss(box);
        });
        // Called directly, without a command of the dialog. MB_SYSTEMMODAL must become the
        // stay-on-top hint and MB_ICONWARNING the icon, while the owner is still the dialog.
        platform::ShowMessageBox(dlg.m_hWnd, "記憶體不足.", nullptr, MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL);
        Click(w, IDCANCEL);
    });
}

TEST_F(Boxes, ContextMenuOpensTheAboutBoxOverTheDialog)
{
    dlg.m_lstFiles.AddString("/photos/a.jpg");
    int aboutRuns = 0;
    // Only arms a watcher for the next About box and opens nothing itself. The watcher runs after
    // this lambda has returned, so w and close are captured by value; aboutRuns belongs to the
    // test and outlives it.
    auto checkAbout = [&](QWidget* w, std::function<void(QWidget*)> close) {
        WhenDialogShown(IDD_ABOUTBOX, [&, w, close](QWidget* about) {
            ++aboutRuns;
            EXPECT_EQ(about->windowTitle(), QStringLiteral("關於 Quorvale"));
            EXPECT_EQ(about->parentWidget(), w);
            EXPECT_EQ(about->windowModality(), Qt::WindowModal);
            EXPECT_EQ(about->minimumSize(), about->maximumSize());
            EXPECT_TRUE(CentredIn(about->frameGeometry(), w->frameGeometry()));
            EXPECT_EQ(TabOrder(about), QList<QWidget*>{Control<QWidget>(about, IDOK)});
            auto* ok = Control<QPushButton>(about, IDOK);
            EXPECT_EQ(ok->text(), QStringLiteral("確定"));
            EXPECT_TRUE(ok->isDefault());
            EXPECT_EQ(about->focusWidget(), ok);
            // The static controls share the id -1 and so one object name. They are told apart by
            // order alone: the icon, the version line, then a further text.
            const auto labels = about->findChildren<QLabel*>(QStringLiteral("control_-1"));
            ASSERT_EQ(labels.size(), 3);
            EXPECT_FALSE(labels[0]->pixmap().isNull());
            EXPECT_EQ(labels[0]->size(), QSize(32, 32));
            EXPECT_EQ(labels[1]->text(), QStringLiteral("Quorvale Version 1.0"));
            EXPECT_FALSE(labels[2]->text().isEmpty());
            // Dialog units depend on the font, so the expected places are computed from the box's
            // own one. A horizontal unit is a quarter of the base width and a vertical one an
            // eighth of the base height: with a base of 8 by 16, position 11, 17 becomes 22, 34
            // pixels.
            const platform::qt::BaseUnits units = platform::qt::MeasureBaseUnits(about->font());
            EXPECT_EQ(labels[0]->pos(), platform::qt::DluToPixels(11, 17, 0, 0, units).topLeft());
            EXPECT_EQ(ok->geometry(), platform::qt::DluToPixels(178, 7, 50, 14, units));
            close(about);
        });
    };

    Run([&](QWidget* w) {
        // A right click on the dialog, outside the list.
        checkAbout(w, [](QWidget* about) { QTest::keyClick(about, Qt::Key_Escape); });
        // Both watchers must be armed before the event is sent, since the menu and the About box
        // it leads to are run and closed within sendEvent.
        WhenMenuShown(ChooseAbout);
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w, &click);
        EXPECT_EQ(aboutRuns, 1);
        // Escape ended the About box alone; the list behind it still has its item.
        EXPECT_EQ(dlg.m_lstFiles.GetCount(), 1);

        // The Menu key, even with the focus in the list; Enter on 確定 ends the box.
        checkAbout(w, [](QWidget* about) {
            QTest::keyClick(Control<QWidget>(about, IDOK), Qt::Key_Return);
        });
        WhenMenuShown(ChooseAbout);
        // The list has the key first, so this shows that it does not keep the Menu key from the
        // dialog.
        List(w)->setFocus();
        QTest::keyClick(List(w), Qt::Key_Menu);
        EXPECT_EQ(aboutRuns, 2);

        // Shift+F10, then a click on 確定.
        checkAbout(w, [](QWidget* about) { QTest::mouseClick(Control<QWidget>(about, IDOK), Qt::LeftButton); });
        WhenMenuShown(ChooseAbout);
        QTest::keyClick(Control<QWidget>(w, IDC_ADD_FILE), Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_EQ(aboutRuns, 3);

        // A right click on the list opens nothing.
        bool opened = false;
        // Here the watcher is expected not to fire. Should a menu open after all, it is closed at
        // once, so the test fails instead of waiting in the menu.
        QTimer* watch = WhenMenuShown([&](QMenu* menu) {
            opened = true;
            menu->close();
        });
        QTest::mouseClick(List(w)->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        // The simulated button press does not bring a context menu event with it, so that event is
        // sent separately.
        QContextMenuEvent onList(QContextMenuEvent::Mouse, QPoint(5, 5), List(w)->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(List(w)->viewport(), &onList);
        // The watcher works from a timer and needs the event loop to run for a moment before its
        // silence means anything.
        QTest::qWait(50);
        // The watch refers to the local variable opened and would also catch later menus, so it is
        // ended here.
        delete watch;
        EXPECT_FALSE(opened);

        EXPECT_EQ(dlg.m_lstFiles.GetCount(), 1);
        EXPECT_TRUE(w->isVisible());
        Click(w, IDCANCEL);
    });
}

// Any other language's user reads the menu's entry and the About box in
// English; "Add File " hints at dropping files and at the menu.
TEST_F(Boxes, AnEnglishUserReadsTheMenuAndTheAboutBoxInEnglish)
{
    // Must be in force before Run builds the dialog and last until it closes, since the tooltip,
    // the menu and the About box are all read in between.
    const LanguageScope english(ResLanguage::English);
    int aboutRuns = 0;
    Run([&](QWidget* w) {
        EXPECT_EQ(Control<QWidget>(w, IDC_ADD_FILE)->toolTip(),
                  QStringLiteral("Adds JPEG files. Files and folders can also be dropped on the window; the About "
                                 "box is in the menu of a right click beside the list."));
        WhenDialogShown(IDD_ABOUTBOX, [&](QWidget* about) {
            ++aboutRuns;
            EXPECT_EQ(about->windowTitle(), QStringLiteral("About Quorvale"));
            EXPECT_EQ(Control<QPushButton>(about, IDOK)->text(), QStringLiteral("OK"));
            // The key goes to the box, not to its button, so this also relies on OK being the
            // default button.
            QTest::keyClick(about, Qt::Key_Return);
        });
        WhenMenuShown([](QMenu* menu) {
            const QList<QAction*> actions = menu->actions();
            // The layout is the one ChooseAbout expects, but that helper compares the Chinese text
            // and cannot be used here.
            ASSERT_EQ(actions.size(), 3);
            EXPECT_EQ(actions[1]->text(), QStringLiteral("&About Quorvale..."));
            EXPECT_EQ(actions[2]->text(), QStringLiteral("&Undo Last Correction"));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[1]).center());
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w, &click);
        EXPECT_EQ(aboutRuns, 1);
        Click(w, IDCANCEL);
    });
}

TEST(Translations, StandardButtonsSpeakTheUsersLanguage)
{
    QTranslator* chinese = platform::qt::InstallQtTranslations(
        *QCoreApplication::instance(), QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    ASSERT_NE(chinese, nullptr) << "qt6-translations-l10n is missing";
    {
        // The box is made after the translator is installed, because standard buttons get their
        // text when they are created. The inner block ends its life before the translator is
        // removed.
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok);
        EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("確定"));
    }
    // The caller owns the translator: it is taken out of the application first, so that later
    // tests do not get its texts, and then deleted.
    QCoreApplication::removeTranslator(chinese);
    delete chinese;
    // A language Qt has no catalogue for leaves Qt's own English.
    EXPECT_EQ(platform::qt::InstallQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Yoruba)),
              nullptr);
}
