// The main dialog on the real backend: its template, the enabling table
// through clicks, the ways it ends, the file dialog and the list.
#include "UiScript.h"

#include "app/ExifToolDlg.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/DialogTemplates.h"
#include "res/resource.h"
#include "support/ButtonStates.h"
#include "support/TempDir.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace uitest;
using platform::qt::BaseUnits;

namespace {

Enabled Buttons(QWidget* w)
{
    return {Control<QPushButton>(w, IDC_CHECK)->isEnabled(),
            Control<QPushButton>(w, IDC_CORRECT)->isEnabled(),
            Control<QPushButton>(w, IDC_DELETE_ALL)->isEnabled()};
}

void Click(QWidget* w, int id) { QTest::mouseClick(Control<QPushButton>(w, id), Qt::LeftButton); }

QListView* List(QWidget* w) { return Control<QListView>(w, IDC_FILE_LIST); }

void ClickRow(QWidget* w, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QListView* list = List(w);
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

class MainDialog : public ::testing::Test {
protected:
    void SetUp() override { ArmWatchdog(); }

    // Runs the dialog modally; script runs once it is shown and must end it.
    int Run(std::function<void(QWidget*)> script)
    {
        WhenDialogShown(IDD_MAIN_DIALOG, std::move(script));
        return dlg.DoModal();
    }

    CExifToolDlg dlg;
};

}  // namespace

TEST_F(MainDialog, BuiltFromItsTemplate)
{
    const DialogTemplate* source = FindDialogTemplate(IDD_MAIN_DIALOG);
    ASSERT_NE(source, nullptr);
    Run([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Quorvale"));

        // The template's face or its first installed fallback, 9 points in whole pixels.
        const QString face = platform::qt::ResolveDialogFace(QStringLiteral("新細明體"));
        EXPECT_EQ(w->font().family(), face);
        if (!QFontDatabase::hasFamily(QStringLiteral("新細明體")) &&
            !QFontDatabase::hasFamily(QStringLiteral("PMingLiU")) &&
            QFontDatabase::hasFamily(QStringLiteral("AR PL UMing TW"))) {
            EXPECT_EQ(face, QStringLiteral("AR PL UMing TW"));
        }
        const int dpi = qRound(w->screen()->logicalDotsPerInchY());
        EXPECT_EQ(w->font().pixelSize(), (9 * dpi + 36) / 72);

        // Base units: the mean width of the 52 Latin letters, and the font height.
        const QFontMetrics metrics(w->font());
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        const BaseUnits units{(letters / 26 + 1) / 2, metrics.height()};
        auto px = [](int v, int base, int div) { return (v * base + div / 2) / div; };

        // Fixed size, no minimise or maximise box.
        EXPECT_EQ(w->size(), QSize(px(321, units.x, 4), px(207, units.y, 8)));
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);

        // Every control where the template puts it, in its tab order.
        const int tabOrder[] = {IDC_ADD_FILE,  IDC_CORRECT,    IDC_CHECK, IDCANCEL,
                                IDC_FILE_LIST, IDC_DELETE_ALL, IDC_STATUS, IDC_PROGRESS};
        ASSERT_EQ(source->controls.size(), std::size(tabOrder));
        QList<QWidget*> expectedOrder;
        for (std::size_t i = 0; i < source->controls.size(); ++i) {
            const ControlTemplate& c = source->controls[i];
            EXPECT_EQ(c.id, tabOrder[i]);
            QWidget* widget = Control<QWidget>(w, c.id);
            ASSERT_NE(widget, nullptr) << c.id;
            EXPECT_EQ(widget->geometry(), QRect(px(c.x, units.x, 4), px(c.y, units.y, 8),
                                                px(c.cx, units.x, 4), px(c.cy, units.y, 8)))
                << c.id;
            if (widget->focusPolicy() & Qt::TabFocus)
                expectedOrder.push_back(widget);
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                EXPECT_FALSE(button->isDefault()) << c.id;
                EXPECT_FALSE(button->autoDefault()) << c.id;
            }
        }
        EXPECT_EQ(TabOrder(w), expectedOrder);
        EXPECT_EQ(Control<QPushButton>(w, IDC_ADD_FILE)->text(), QStringLiteral("Add File "));
        EXPECT_EQ(Control<QPushButton>(w, IDC_CORRECT)->text(), QStringLiteral("ExifTag Correct"));
        EXPECT_EQ(Control<QPushButton>(w, IDCANCEL)->text(), QStringLiteral("Exit"));
        EXPECT_EQ(List(w)->selectionMode(), QAbstractItemView::SingleSelection);
        // The status line is empty and the progress bar hidden until a run.
        EXPECT_FALSE(Control<QWidget>(w, IDC_PROGRESS)->isVisible());
        EXPECT_TRUE(Control<QWidget>(w, IDC_STATUS)->isVisible());

        // Centred in the work area, focus on "Add File ", the three command buttons off.
        const QRect work = w->screen()->availableGeometry();
        // Before it is first shown, the frame of a window without owner is not known.
        EXPECT_TRUE(CentredIn(w->frameGeometry(), work, 1 + w->frameGeometry().width() - w->width()));
        EXPECT_EQ(w->focusWidget(), Control<QWidget>(w, IDC_ADD_FILE));
        EXPECT_EQ(Buttons(w), (Enabled{false, false, false}));
        EXPECT_FALSE(w->windowIcon().isNull());
        Click(w, IDCANCEL);
    });
}

TEST_F(MainDialog, EnablingThroughClicksAndTheFileDialog)
{
    TempDir dir;
    for (const char* name : {"b.jpg", "A.JPG", "c.Jpg", "d.png"})
        dir.Write(name, Bytes{0xFF, 0xD8});
    const std::string folder = dir.path();

    const int result = Run([&](QWidget* w) {
        // Cancelled with an empty list: nothing changes.
        AnswerFileDialog(folder, {QStringLiteral("b.jpg")}, false);
        Click(w, IDC_ADD_FILE);
        EXPECT_EQ(dlg.m_lstFiles.GetCount(), 0);
        EXPECT_EQ(Buttons(w), (Enabled{false, false, false}));

        // The filter shows JPEG names in any letter case, and only those.
        WhenShown([](QWidget* f) { return qobject_cast<QFileDialog*>(f) != nullptr; },
                  [&](QWidget* f) {
                      auto* fileDialog = static_cast<QFileDialog*>(f);
                      EXPECT_EQ(fileDialog->nameFilters(), QStringList{QStringLiteral("JPG Files (*.JPG)")});
                      EXPECT_TRUE(fileDialog->testOption(QFileDialog::DontUseNativeDialog));
                      EXPECT_EQ(fileDialog->fileMode(), QFileDialog::ExistingFiles);
                      EXPECT_EQ(fileDialog->parentWidget(), w);
                      EXPECT_EQ(fileDialog->windowModality(), Qt::WindowModal);
                      QTest::keyClick(fileDialog, Qt::Key_Escape);
                  });
        Click(w, IDC_ADD_FILE);

        // Several names: sorted, ignoring case.
        AnswerFileDialog(folder, {QStringLiteral("c.Jpg"), QStringLiteral("b.jpg"), QStringLiteral("A.JPG")});
        Click(w, IDC_ADD_FILE);
        EXPECT_EQ(dlg.m_lstFiles.Items(),
                  (std::vector<std::string>{folder + "/A.JPG", folder + "/b.jpg", folder + "/c.Jpg"}));
        // A typed name that names no file is taken too.
        AnswerFileDialog(folder, {QStringLiteral("new.jpg")});
        Click(w, IDC_ADD_FILE);
        EXPECT_EQ(dlg.m_lstFiles.GetCount(), 4);
        EXPECT_EQ(List(w)->model()->rowCount(), 4);
        EXPECT_EQ(List(w)->model()->index(1, 0).data().toString(), QString::fromStdString(folder + "/b.jpg"));
        EXPECT_EQ(Buttons(w), (Enabled{false, true, true}));

        // One name again, in other letter case: the prefix rule keeps it out.
        AnswerFileDialog(folder, {QStringLiteral("B.JPG")});
        Click(w, IDC_ADD_FILE);
        EXPECT_EQ(dlg.m_lstFiles.GetCount(), 4);

        // A user's selection enables Check, and control+click keeps it.
        ClickRow(w, 2);
        EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 2);
        EXPECT_EQ(Buttons(w), (Enabled{true, true, true}));
        ClickRow(w, 2, Qt::ControlModifier);
        EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 2);
        EXPECT_EQ(List(w)->selectionModel()->selectedRows().size(), 1);
        QTest::keyClick(List(w), Qt::Key_Up);
        EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 1);

        // Delete All turns all three off; adding again leaves Check off.
        Click(w, IDC_DELETE_ALL);
        EXPECT_EQ(List(w)->model()->rowCount(), 0);
        EXPECT_EQ(Buttons(w), (Enabled{false, false, false}));
        AnswerFileDialog(folder, {QStringLiteral("b.jpg")});
        Click(w, IDC_ADD_FILE);
        EXPECT_EQ(Buttons(w), (Enabled{false, true, true}));

        // Cancelling with a non-empty list leaves both on.
        AnswerFileDialog(folder, {QStringLiteral("b.jpg")}, false);
        Click(w, IDC_ADD_FILE);
        EXPECT_EQ(Buttons(w), (Enabled{false, true, true}));
        Click(w, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The window is gone; the control objects live on, unbound.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_lstFiles.GetPeer(), nullptr);
    EXPECT_EQ(dlg.m_lstFiles.GetCount(), 1);
}

TEST_F(MainDialog, EndsWithOkOnEnterInTheListAndCancelOtherwise)
{
    struct Way {
        const char* name;
        std::function<void(QWidget*)> end;
        int result;
    };
    const Way ways[] = {
        {"Enter in the list",
         [](QWidget* w) {
             List(w)->setFocus();
             QTest::keyClick(List(w), Qt::Key_Return);
         },
         IDOK},
        {"Enter on a button presses it",
         [](QWidget* w) {
             Control<QWidget>(w, IDCANCEL)->setFocus();
             QTest::keyClick(Control<QWidget>(w, IDCANCEL), Qt::Key_Return);
         },
         IDCANCEL},
        {"Escape", [](QWidget* w) { QTest::keyClick(Control<QWidget>(w, IDC_ADD_FILE), Qt::Key_Escape); }, IDCANCEL},
        {"the close box",
         [](QWidget* w) {
             QCloseEvent close;
             QApplication::sendEvent(w, &close);
         },
         IDCANCEL},
        {"Exit", [](QWidget* w) { Click(w, IDCANCEL); }, IDCANCEL},
    };
    for (const Way& way : ways) {
        int ended = -1;
        const int result = Run([&](QWidget* w) {
            way.end(w);
            ended = w->isVisible() ? 0 : 1;
            if (w->isVisible())
                Click(w, IDCANCEL);
        });
        EXPECT_EQ(ended, 1) << way.name;
        EXPECT_EQ(result, way.result) << way.name;
    }
}
