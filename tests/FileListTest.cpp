// The file list's handlers: adding through the open-file answer, emptying the
// list, and the buttons each step enables.
#include "res/resource.h"
#include "platform/Paths.h"
#include "support/ButtonStates.h"
#include "support/DialogFixture.h"

namespace {

// Paths are written with '/' here and given to the list with the platform's separator.
std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = platform::kPathSeparator;
    return path;
}

}  // namespace

class FileList : public DialogTest {
protected:
    FileList() { dlg.OnInitDialog(); }

    Enabled Buttons() const
    {
        return {dlg.m_btnCheck.IsWindowEnabled() != FALSE, dlg.m_btnCorrect.IsWindowEnabled() != FALSE,
                dlg.m_btnDeleteAll.IsWindowEnabled() != FALSE};
    }

    void Add(int result, std::string directory, std::vector<std::string> names = {})
    {
        ui.AnswerOpenFiles(result, Native(std::move(directory)), std::move(names));
        EXPECT_TRUE(dlg.SendCommand(IDC_ADD_FILE));
    }
};

TEST_F(FileList, AddsSortedWithoutDuplicatesOrPrefixes)
{
    EXPECT_EQ(Buttons(), (Enabled{false, false, false}));
    Add(IDOK, "/photos/b.jpg");
    EXPECT_EQ(Buttons(), (Enabled{false, true, true}));
    Add(IDOK, "/photos", {"C.JPG", "a.jpg", "b.jpg", "B.jpg"});  // b.jpg listed already
    Add(IDOK, "/photos/a.jpg");                                 // again
    Add(IDOK, "/photos/a.jp");                                  // a prefix of a listed path
    Add(IDOK, "/photos/a.jpg.bak");                             // extends a listed path: added
    Add(IDOK, "/x.jpg");                                        // in the root folder
    Add(IDOK, "/photos/", {"d.jpg"});                           // folder text already ends in '/'
    std::vector<std::string> want = {"/photos//d.jpg", "/photos/a.jpg", "/photos/a.jpg.bak",
                                     "/photos/b.jpg", "/photos/C.JPG", "/x.jpg"};
    for (std::string& path : want)
        path = Native(path);
    EXPECT_EQ(dlg.m_lstFiles.Items(), want);
    EXPECT_TRUE(ui.boxes.empty());

    const platform::OpenFileRequest& request = ui.openFileRequests.at(0);
    EXPECT_EQ(request.owner, kMain);
    EXPECT_EQ(request.flags, 0x80206u);
    EXPECT_STREQ(request.filterLabel, "JPG Files (*.JPG)");
    EXPECT_STREQ(request.filterPattern, "*.jpg");
}

TEST_F(FileList, CancelAndOversizedAnswersAddNothing)
{
    Add(IDCANCEL, "/photos/a.jpg");
    EXPECT_EQ(dlg.m_lstFiles.GetCount(), 0);
    EXPECT_EQ(Buttons(), (Enabled{false, false, false}));

    Add(IDOK, "/photos/a.jpg");
    dlg.OnDeleteAll();
    Add(IDOK, "/photos/a.jpg");
    // An answer that does not fit the 10000-byte buffer fails like a cancel;
    // the buttons are still enabled for the list as it is.
    std::vector<std::string> many(400, std::string(30, 'n'));
    Add(IDOK, "/photos", many);
    EXPECT_EQ(dlg.m_lstFiles.GetCount(), 1);
    EXPECT_EQ(Buttons(), (Enabled{false, true, true}));
}

TEST_F(FileList, SelectionAndDeleteAllDriveTheButtons)
{
    Add(IDOK, "/p", {"a.jpg", "b.jpg"});
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), LB_ERR);  // adding selects nothing
    dlg.m_lstFiles.SetCurSel(1);
    dlg.SendCommand(IDC_FILE_LIST, LBN_SELCHANGE);
    EXPECT_EQ(Buttons(), (Enabled{true, true, true}));

    // The selection stays on its item when another is sorted in before it.
    Add(IDOK, "/p/0.jpg");
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 2);

    dlg.SendCommand(IDC_DELETE_ALL);
    EXPECT_EQ(dlg.m_lstFiles.GetCount(), 0);
    EXPECT_EQ(Buttons(), (Enabled{false, false, false}));
    Add(IDOK, "/p/a.jpg");
    EXPECT_EQ(Buttons(), (Enabled{false, true, true}));  // Check waits for a selection
}
