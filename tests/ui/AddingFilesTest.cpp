// Adding files on the real backend: a pick of thousands through Qt's file
// dialog, what it answers for folders, typed patterns and pasted names, drops
// on the dialog, the Delete key, and how the list shows its items.
#include "UiScript.h"

#include "app/ExifToolDlg.h"
#include "platform/qt/Peers.h"
#include "res/resource.h"
#include "support/ButtonStates.h"
#include "support/TempDir.h"

#include <QFileSystemModel>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <filesystem>

using namespace uitest;

namespace {

Enabled Buttons(QWidget* w)
{
    return {Control<QPushButton>(w, IDC_CHECK)->isEnabled(), Control<QPushButton>(w, IDC_CORRECT)->isEnabled(),
            Control<QPushButton>(w, IDC_DELETE_ALL)->isEnabled()};
}

void Click(QWidget* w, int id) { QTest::mouseClick(Control<QPushButton>(w, id), Qt::LeftButton); }

QListView* List(QWidget* w) { return Control<QListView>(w, IDC_FILE_LIST); }

QPoint ListCentre(QWidget* w) { return List(w)->geometry().center(); }

QUrl Local(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

class AddingFiles : public ::testing::Test {
protected:
    void SetUp() override { ArmWatchdog(90); }

    // Runs the dialog modally; script runs once it is shown, then Exit ends it.
    void Run(std::function<void(QWidget*)> script)
    {
        WhenDialogShown(IDD_MAIN_DIALOG, [script](QWidget* w) {
            script(w);
            Click(w, IDCANCEL);
        });
        dlg.DoModal();
    }

    std::string Path(const std::string& name) const { return dir.path() + "/" + name; }

    TempDir dir;
    CExifToolDlg dlg;
};

}  // namespace

TEST_F(AddingFiles, FiveThousandFilesSelectedInTheDialogAreAllAdded)
{
    for (int i = 0; i < 5000; ++i)
        dir.Write("IMG_" + std::to_string(10000 + i) + ".JPG", Bytes{0xFF, 0xD8});
    std::filesystem::create_directory(std::filesystem::u8path(Path("subfolder")));

    Run([&](QWidget* w) {
        WhenFileDialogShown([&](QFileDialog* files) {
            ASSERT_TRUE(ShowFolder(files, dir.path(), 5001));
            // Control+A in the view: the 5,000 files and the folder among them.
            auto* view = files->findChild<QListView*>(QStringLiteral("listView"));
            view->setFocus();
            QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(view->selectionModel()->selectedRows().size(), 5001);
            PressOpen(files);
        });
        Click(w, IDC_ADD_FILE);
        // Every file, in order; the folder is passed over.
        ASSERT_EQ(dlg.m_lstFiles.GetCount(), 5000);
        EXPECT_EQ(List(w)->model()->rowCount(), 5000);
        std::string first, last;
        dlg.m_lstFiles.GetText(0, first);
        dlg.m_lstFiles.GetText(4999, last);
        EXPECT_EQ(first, Path("IMG_10000.JPG"));
        EXPECT_EQ(last, Path("IMG_14999.JPG"));
        EXPECT_EQ(dlg.m_lstFiles.FindString(-1, Path("subfolder").c_str()), LB_ERR);
        EXPECT_EQ(Buttons(w), (Enabled{false, true, true}));
    });
}

TEST_F(AddingFiles, TheDialogOpensAFolderChosenAloneAndFiltersByATypedPattern)
{
    for (const char* name : {"a.jpg", "b.jpeg", "C.JPEG", "d.png", "sub/e.jpg", "sub/f.jpeg"}) {
        std::filesystem::create_directories(std::filesystem::u8path(Path("sub")));
        dir.Write(name, Bytes{0xFF, 0xD8});
    }
    Run([&](QWidget* w) {
        WhenFileDialogShown([&](QFileDialog* files) {
            ASSERT_TRUE(ShowFolder(files, dir.path(), 2));  // a.jpg and sub
            auto* field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* view = files->findChild<QListView*>(QStringLiteral("listView"));

            // A pattern filters the view, and the dialog stays open.
            field->setText(QStringLiteral("*.jpeg"));
            PressOpen(files);
            EXPECT_TRUE(files->isVisible());
            auto* model = files->findChild<QFileSystemModel*>();
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->nameFilters(), QStringList{QStringLiteral("*.jpeg")});
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 3; }, 10000))
                << "b.jpeg, C.JPEG and sub";

            // A folder's name alone opens it.
            field->setText(QStringLiteral("sub"));
            PressOpen(files);
            EXPECT_TRUE(files->isVisible());
            EXPECT_EQ(files->directory().absolutePath(), QString::fromStdString(Path("sub")));

            field->setText(QStringLiteral("\"f.jpeg\" \"e.jpg\""));
            PressOpen(files);
        });
        Click(w, IDC_ADD_FILE);
        EXPECT_EQ(dlg.m_lstFiles.Items(), (std::vector<std::string>{Path("sub/e.jpg"), Path("sub/f.jpeg")}));
    });
}

// The view selects typed names it lists; one it has not listed yet (the
// folder still loading) or does not show is answered all the same.
TEST_F(AddingFiles, PastedNamesAreAllAnsweredWhateverTheViewSelects)
{
    QStringList names;
    for (int i = 0; i < 10; ++i)
        names << QStringLiteral("IMG_%1.JPG").arg(i + 1);
    names << QStringLiteral("IMG_11.jpeg");  // not shown under the *.jpg filter
    for (const QString& name : names)
        dir.Write(name.toStdString(), Bytes{0xFF, 0xD8});
    Run([&](QWidget* w) {
        WhenFileDialogShown([&](QFileDialog* files) {
            ASSERT_TRUE(ShowFolder(files, dir.path(), 10));
            QStringList quoted;
            for (const QString& name : names)
                quoted << QLatin1Char('"') + name + QLatin1Char('"');
            auto* field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            field->setText(quoted.join(QLatin1Char(' ')));
            auto* view = files->findChild<QListView*>(QStringLiteral("listView"));
            EXPECT_EQ(view->selectionModel()->selectedRows().size(), 10);
            PressOpen(files);
        });
        Click(w, IDC_ADD_FILE);
        EXPECT_EQ(dlg.m_lstFiles.GetCount(), 11);
        EXPECT_NE(dlg.m_lstFiles.FindString(-1, Path("IMG_11.jpeg").c_str()), LB_ERR);
    });
}

TEST_F(AddingFiles, DropsOnTheDialog)
{
    std::filesystem::create_directories(std::filesystem::u8path(Path("trip/day 2")));
    for (const char* name : {"one.jpg", "trip/a.JPG", "trip/notes.txt", "trip/day 2/b.jpeg"})
        dir.Write(name, Bytes{0xFF, 0xD8});
    Run([&](QWidget* w) {
        EXPECT_TRUE(w->acceptDrops());
        // Only a web address: the drag is refused, nothing changes.
        EXPECT_FALSE(DropUrls(w, ListCentre(w), {QUrl(QStringLiteral("https://example.com/c.jpg"))}));
        EXPECT_EQ(Buttons(w), (Enabled{false, false, false}));

        // On the list: a file, a folder tree, a web address passed over.
        EXPECT_TRUE(DropUrls(w, ListCentre(w),
                             {Local(Path("one.jpg")), Local(Path("trip")),
                              QUrl(QStringLiteral("https://example.com/c.jpg"))}));
        const std::vector<std::string> all = {Path("one.jpg"), Path("trip/a.JPG"), Path("trip/day 2/b.jpeg")};
        EXPECT_EQ(dlg.m_lstFiles.Items(), all);
        EXPECT_EQ(List(w)->model()->rowCount(), 3);
        EXPECT_EQ(Buttons(w), (Enabled{false, true, true}));

        // Beside the buttons, again: nothing is listed twice.
        EXPECT_TRUE(DropUrls(w, QPoint(5, 5), {Local(Path("trip")), Local(Path("one.jpg"))}));
        EXPECT_EQ(dlg.m_lstFiles.Items(), all);
    });
}

TEST_F(AddingFiles, DeleteRemovesTheSelectedItem)
{
    for (const char* name : {"a.jpg", "b.jpg"})
        dir.Write(name, Bytes{0xFF, 0xD8});
    Run([&](QWidget* w) {
        DropUrls(w, ListCentre(w), {Local(dir.path())});
        QListView* list = List(w);
        auto clickRow = [list](int row) {
            const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        };
        clickRow(1);
        EXPECT_EQ(Buttons(w), (Enabled{true, true, true}));

        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(dlg.m_lstFiles.Items(), std::vector<std::string>{Path("a.jpg")});
        EXPECT_EQ(list->model()->rowCount(), 1);
        EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
        EXPECT_EQ(Buttons(w), (Enabled{false, true, true}));

        clickRow(0);
        EXPECT_EQ(Buttons(w), (Enabled{true, true, true}));
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(list->model()->rowCount(), 0);
        EXPECT_EQ(Buttons(w), (Enabled{false, false, false}));
    });
}

TEST_F(AddingFiles, RowsHoldTheWholeTextAndLongPathsShowAsTooltips)
{
    const std::string shortPath = Path("IMG_0001.JPG");
    const std::string longPath = Path(std::string(120, 'x') + "_gjpqy.jpg");
    Run([&](QWidget* w) {
        dlg.m_lstFiles.AddString(shortPath.c_str());
        dlg.m_lstFiles.AddString(longPath.c_str());
        QListView* list = List(w);
        QCoreApplication::processEvents();

        // The row holds every pixel the font's glyphs reach, underscores included.
        const QFontMetrics metrics(list->font());
        const QRect ink = metrics.tightBoundingRect(QStringLiteral("_gjpqy"));
        const QRect row = list->visualRect(list->model()->index(0, 0));
        EXPECT_GE(row.height(), std::max(ink.height(), metrics.height()) + 2);
        EXPECT_EQ(platform::qt::ListItemDelegate::RowHeight(metrics), row.height());

        // And draws them: the underscores of the long item leave dark pixels
        // in its lowest rows.
        const QImage image = list->viewport()->grab().toImage();
        const QRect second = list->visualRect(list->model()->index(1, 0));
        int lowestInk = -1;
        for (int y = second.top(); y <= second.bottom(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    lowestInk = y;
        EXPECT_GT(lowestInk, second.top() + metrics.ascent()) << "nothing below the baseline was drawn";

        // A tooltip for the item the list cuts off, none for one it shows whole.
        auto tooltipAt = [&](int index) {
            const QPoint at = list->visualRect(list->model()->index(index, 0)).center();
            QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        EXPECT_EQ(tooltipAt(0), QString());
        EXPECT_EQ(tooltipAt(1), QString::fromStdString(longPath));
        QToolTip::hideText();
    });
}
