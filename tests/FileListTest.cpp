// The file list's handlers: adding through the open-file answer and by a
// drop, removing one item or all of them, and the buttons each step enables.
#include "res/resource.h"
#include "platform/files/Paths.h"
#include "support/ButtonStates.h"
#include "support/DialogFixture.h"
#include "support/JpegMaker.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Paths are written with '/' here and given to the list with the platform's separator.
std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = platform::kPathSeparator;
    return path;
}

// A link to a folder, as a loop needs one; false where links cannot be made.
bool MakeFolderLink(const std::string& link, const std::string& target)
{
#ifdef _WIN32
    const std::wstring from = std::filesystem::u8path(link).wstring();
    const std::wstring to = std::filesystem::u8path(target).wstring();
    return CreateSymbolicLinkW(from.c_str(), to.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2) != 0;
#else
    return symlink(target.c_str(), link.c_str()) == 0;
#endif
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

    void Drop(std::vector<std::string> paths)
    {
        platform::DroppedFiles files{std::move(paths)};
        platform::Event dropped;
        dropped.kind = platform::EventKind::DropFiles;
        dropped.drop = &files;
        EXPECT_TRUE(dlg.Dispatch(dropped));
    }

    // A key pressed in a list, as the backends hand it over; the handler's answer.
    int Key(UINT key, CListBox* list)
    {
        platform::Event pressed;
        pressed.kind = platform::EventKind::VKeyToItem;
        pressed.key = key;
        pressed.listBox = list;
        EXPECT_TRUE(dlg.Dispatch(pressed));
        return pressed.keyResult;
    }

    void Select(int index)
    {
        dlg.m_lstFiles.SetCurSel(index);
        dlg.SendCommand(IDC_FILE_LIST, LBN_SELCHANGE);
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

TEST_F(FileList, EveryChosenFileIsAddedHoweverManyAndCancelAddsNothing)
{
    Add(IDCANCEL, "/photos/a.jpg");
    EXPECT_EQ(dlg.m_lstFiles.GetCount(), 0);
    EXPECT_EQ(Buttons(), (Enabled{false, false, false}));

    // 5,000 names: far more than the 10000 bytes the classic answer had.
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i)
        names.push_back("IMG_" + std::to_string(i) + ".JPG");
    Add(IDOK, "/photos/holiday", names);
    EXPECT_EQ(dlg.m_lstFiles.GetCount(), 5000);
    EXPECT_EQ(Buttons(), (Enabled{false, true, true}));

    // Cancelling with a non-empty list leaves both buttons on.
    Add(IDCANCEL, "/photos/a.jpg");
    EXPECT_EQ(dlg.m_lstFiles.GetCount(), 5000);
    EXPECT_EQ(Buttons(), (Enabled{false, true, true}));
}

TEST_F(FileList, AFolderAmongTheChosenFilesIsPassedOver)
{
    dir.Write("a.jpg", Bytes{0xFF, 0xD8});
    std::filesystem::create_directory(std::filesystem::u8path(dir.path() + "/sub"));
    Add(IDOK, dir.path(), {"sub", "a.jpg", "typed.jpg"});  // a typed name of no file is still added
    EXPECT_EQ(dlg.m_lstFiles.Items(),
              (std::vector<std::string>{Native(dir.path() + "/a.jpg"), Native(dir.path() + "/typed.jpg")}));
    dlg.OnDeleteAll();
    Add(IDOK, dir.path() + "/sub");
    EXPECT_EQ(dlg.m_lstFiles.GetCount(), 0);
    EXPECT_EQ(Buttons(), (Enabled{false, false, false}));
}

TEST_F(FileList, DropsAddFilesAndTheJpegFilesUnderFolders)
{
    namespace fs = std::filesystem;
    const std::string root = dir.path();
    for (const char* folder : {"/tree/sub/deeper", "/tree/empty"})
        fs::create_directories(fs::u8path(root + folder));
    for (const char* name : {"one.jpg", "loose.png", "tree/A.JPG", "tree/b.jpeg", "tree/c.Jpeg", "tree/notes.txt",
                             "tree/photo.jpg.bak", "tree/jpg", "tree/sub/d.jpg", "tree/sub/deeper/e.JPEG",
                             "elsewhere/f.jpg"})
        dir.Write(name, Bytes{0xFF, 0xD8});
    // A link from deep in the tree back to its top, and one out of it: links
    // to folders are not followed.
    const bool looped = MakeFolderLink(root + "/tree/sub/loop", root + "/tree")
                        && MakeFolderLink(root + "/tree/away", root + "/elsewhere");
#ifndef _WIN32
    EXPECT_TRUE(looped);
    // A link to a file out of the tree: passed over inside the dropped
    // folder, taken when dropped by itself.
    ASSERT_EQ(symlink((root + "/elsewhere/f.jpg").c_str(), (root + "/tree/link.jpg").c_str()), 0);
#endif

    // A folder's files come back with the platform's separator after the dropped path.
    auto under = [&](const std::string& rel) { return root + "/tree" + Native("/" + rel); };
    const std::vector<std::string> tree = {under("A.JPG"), under("b.jpeg"), under("c.Jpeg"),
                                           under("sub/d.jpg"), under("sub/deeper/e.JPEG")};
    struct Case {
        const char* name;
        std::vector<std::string> dropped;
        std::vector<std::string> listed;
    } cases[] = {
        {"files, of any name", {root + "/one.jpg", root + "/loose.png"}, {root + "/loose.png", root + "/one.jpg"}},
        {"a folder tree, with links to folders or not", {root + "/tree"}, tree},
        {"a duplicate", {root + "/one.jpg", root + "/one.jpg", root + "/ONE.JPG"}, {root + "/one.jpg"}},
        {"gone before it was read", {root + "/gone.jpg", root + "/tree/gone"}, {}},
        {"an empty folder", {root + "/tree/empty"}, {}},
#ifndef _WIN32
        {"a link dropped by itself", {root + "/tree/link.jpg"}, {root + "/tree/link.jpg"}},
#endif
    };
    for (const Case& c : cases) {
        dlg.OnDeleteAll();
        Drop(c.dropped);
        EXPECT_EQ(dlg.m_lstFiles.Items(), c.listed) << c.name << (looped ? "" : " (no link)");
        const bool any = !c.listed.empty();
        EXPECT_EQ(Buttons(), (Enabled{false, any, any})) << c.name;
    }

    // Dropped again, the tree adds nothing; dropped onto a list that holds one
    // of its files, it adds the others.
    dlg.OnDeleteAll();
    Drop({under("b.jpeg")});
    Drop({root + "/tree", root + "/tree"});
    EXPECT_EQ(dlg.m_lstFiles.Items(), tree);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FileList, DeleteRemovesTheSelectedItem)
{
    Add(IDOK, "/p", {"a.jpg", "b.jpg", "c.jpg"});
    Select(1);
    EXPECT_EQ(Buttons(), (Enabled{true, true, true}));

    EXPECT_EQ(Key(VK_DELETE, &dlg.m_lstFiles), -2);
    EXPECT_EQ(dlg.m_lstFiles.Items(), (std::vector<std::string>{Native("/p/a.jpg"), Native("/p/c.jpg")}));
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), LB_ERR);
    EXPECT_EQ(Buttons(), (Enabled{false, true, true}));

    // Nothing selected: nothing goes. Other keys are the list's own.
    EXPECT_EQ(Key(VK_DELETE, &dlg.m_lstFiles), -2);
    EXPECT_EQ(dlg.m_lstFiles.GetCount(), 2);
    Select(0);
    EXPECT_EQ(Key('A', &dlg.m_lstFiles), -1);
    EXPECT_EQ(Key(VK_DELETE, nullptr), -1);
    EXPECT_EQ(dlg.m_lstFiles.GetCount(), 2);

    // The last items: the list is empty, and all three buttons are off as after Delete All.
    EXPECT_EQ(Key(VK_DELETE, &dlg.m_lstFiles), -2);
    EXPECT_EQ(Buttons(), (Enabled{false, true, true}));
    Select(0);
    EXPECT_EQ(Key(VK_DELETE, &dlg.m_lstFiles), -2);
    EXPECT_EQ(dlg.m_lstFiles.GetCount(), 0);
    EXPECT_EQ(Buttons(), (Enabled{false, false, false}));
}

TEST_F(FileList, SelectionAndDeleteAllDriveTheButtons)
{
    Add(IDOK, "/p", {"a.jpg", "b.jpg"});
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), LB_ERR);  // adding selects nothing
    Select(1);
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

// Paths up to the platform's limit are listed whole and corrected; one past
// it is listed whole too, and ends the command naming it.
TEST_F(FileList, LongPathsReachTheCommandWhole)
{
    // A folder path of about the given length: components of `unit`, repeated.
    auto deepFolder = [&](std::size_t units, const std::string& unit, std::size_t unitLength) {
        std::string folder = dir.path();
        std::size_t length = folder.size();  // ASCII so far
        while (length + 1 + unitLength + 1 + 8 <= units) {
            folder += platform::kPathSeparator + unit;
            length += 1 + unitLength;
        }
        MakeFolders(folder);
        return std::make_pair(folder, length);
    };
#ifdef _WIN32
    // 259 UTF-16 units, MAX_PATH without its NUL, and 600, most of them
    // Chinese; 32,768, one more than the system's limit, is too long.
    std::string chinese;
    for (int i = 0; i < 60; ++i)
        chinese += "相";
    std::vector<std::string> fitting;
    for (std::size_t units : {259u, 600u}) {
        const auto [folder, length] = deepFolder(units, chinese, 60);
        std::string name;
        for (std::size_t i = length + 1 + 4; i < units; ++i)
            name += "片";
        fitting.push_back(folder + "\\" + name + ".jpg");
    }
    const auto [folder, length] = deepFolder(600, chinese, 60);
    const std::string tooLong = folder + "\\" + std::string(32768 - length - 1, 'c');
#else
    // 300 bytes, and 4,000 of the 4,095 that PATH_MAX leaves for a path.
    const std::string part(99, 'p');
    const auto [folder300, length300] = deepFolder(300, part, 99);
    const auto [folder4000, length4000] = deepFolder(4000, part, 99);
    const std::vector<std::string> fitting = {folder300 + "/" + std::string(300 - length300 - 5, 'a') + ".jpg",
                                              folder4000 + "/" + std::string(4000 - length4000 - 5, 'b') + ".jpg"};
    ASSERT_EQ(fitting[0].size(), 300u);
    ASSERT_EQ(fitting[1].size(), 4000u);
    const std::string tooLong = folder4000 + "/" + std::string(4096 - length4000 - 1, 'c');
#endif
    for (const std::string& path : fitting) {
        WriteFileBytes(path, MakeExifJpeg(64, 48, 1, 1));
        Add(IDOK, path);
    }
    EXPECT_EQ(dlg.m_lstFiles.Items(), fitting);
    dlg.SendCommand(IDC_CORRECT);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("Finish Correcting!")});
    for (const std::string& path : fitting)
        EXPECT_EQ(ReadFileBytes(path), MakeExifJpeg(64, 48, 64, 48)) << path.size();

    dlg.OnDeleteAll();
    Add(IDOK, tooLong);
    EXPECT_EQ(dlg.m_lstFiles.Items(), std::vector<std::string>{tooLong});
    dlg.SendCommand(IDC_CORRECT);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(tooLong + " 包含非合法路徑.", MB_OK | MB_ICONERROR)});
}

// The program's arguments, listed as the dialog opens by a drop's rule, but
// a name of nothing is listed as a typed one is, and relative names are
// taken from the folder the program started in.
TEST_F(FileList, TheProgramsArgumentsAreListedAsTheDialogOpens)
{
    namespace fs = std::filesystem;
    const std::string root = dir.path();
    fs::create_directories(fs::u8path(root + "/相片/sub"));
    for (const char* name : {"a.jpg", "notes.png", "相片/照片.JPG", "相片/sub/b.jpeg", "相片/readme.txt"})
        dir.Write(name, Bytes{0xFF, 0xD8});
    auto at = [&](const std::string& rel) { return Native(root + "/" + rel); };

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> listed;
    } cases[] = {
        {"files of any name, folders by their JPEG files",
         {at("notes.png"), at("相片"), at("a.jpg")},
         {at("a.jpg"), at("notes.png"), at("相片/sub/b.jpeg"), at("相片/照片.JPG")}},
        {"names of nothing", {at("沒有.jpg"), at("gone/x.jpg")}, {at("gone/x.jpg"), at("沒有.jpg")}},
        {"relative names", {"a.jpg", Native("相片/sub")}, {at("a.jpg"), at("相片/sub/b.jpeg")}},
        {"empty, twice, in other letters", {"", at("a.jpg"), at("a.jpg"), at("A.JPG")}, {at("a.jpg")}},
        {"none", {}, {}},
#ifndef _WIN32
        {"a device", {"/dev/null"}, {"/dev/null"}},
#endif
    };
    const fs::path before = fs::current_path();
    fs::current_path(fs::u8path(root));
    for (const Case& c : cases) {
        CExifToolDlg started;
        started.m_hWnd = kMain;
        started.m_startPaths = c.arguments;
        started.OnInitDialog();
        EXPECT_EQ(started.m_lstFiles.Items(), c.listed) << c.name;
        const bool any = !c.listed.empty();
        EXPECT_EQ(started.m_btnCorrect.IsWindowEnabled() != FALSE, any) << c.name;
        EXPECT_EQ(started.m_btnDeleteAll.IsWindowEnabled() != FALSE, any) << c.name;
        EXPECT_FALSE(started.m_btnCheck.IsWindowEnabled()) << c.name;
    }
    fs::current_path(before);
    EXPECT_TRUE(ui.boxes.empty());
}

// A listed name of nothing ends the run when it is reached, as a typed one does.
TEST_F(FileList, AnArgumentOfNoFileIsReportedWhenTheRunReachesIt)
{
    const std::string a = dir.Write("a.jpg", MakeExifJpeg(64, 48, 1, 1));
    const std::string c = dir.Write("c.jpg", MakeExifJpeg(40, 30, 1, 1));
    const std::string missing = Native(dir.path() + "/b.jpg");
    CExifToolDlg started;
    started.m_hWnd = kMain;
    started.m_startPaths = {c, missing, a};
    started.OnInitDialog();
    started.SendCommand(IDC_CORRECT);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("沒有找到 " + missing + " .", MB_OK | MB_ICONERROR)});
    EXPECT_EQ(ReadFileBytes(a), MakeExifJpeg(64, 48, 64, 48));
    // c, after it: finished whole and marked if it was under way, else as it was.
    const bool cCorrected = ReadFileBytes(c) == MakeExifJpeg(40, 30, 40, 30);
    if (!cCorrected) {
        EXPECT_EQ(ReadFileBytes(c), MakeExifJpeg(40, 30, 1, 1));
    }
    EXPECT_EQ(started.m_lstFiles.GetItemMark(2), cCorrected ? "+" : "");
}

#ifndef _WIN32
// A FIFO named as an argument is listed, and reported as the file it is not
// when the run reaches it, never waited on.
TEST_F(FileList, AFifoArgumentIsListedAndReportedWhenTheRunReachesIt)
{
    const std::string fifo = dir.path() + "/pipe.jpg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    CExifToolDlg started;
    started.m_hWnd = kMain;
    started.m_startPaths = {fifo};
    started.OnInitDialog();
    EXPECT_EQ(started.m_lstFiles.Items(), std::vector<std::string>{fifo});
    started.SendCommand(IDC_CORRECT);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(fifo + " 不是一般檔案 (管道、裝置或通訊端); 未讀取任何內容.", MB_OK | MB_ICONERROR)});
}
#endif

#ifndef _WIN32
// A file a dropped folder gave is taken only as a walk from that folder
// would find it when the command reaches it: a folder or the file swapped
// for a link since is never followed, while a file saved anew in its place
// (another inode, no link) is the file there now.
TEST_F(FileList, AFolderOrFileOfADroppedFolderSwappedForALinkIsNotFollowed)
{
    namespace fs = std::filesystem;
    const Bytes stale = MakeExifJpeg(40, 30, 1, 1);
    const Bytes right = MakeExifJpeg(40, 30, 40, 30);
    struct Case {
        const char* name;
        const char* file;                        // under the tree
        std::function<void(const std::string&)> swap;  // given the case's folder
        bool corrected;
    } cases[] = {
        {"folder swapped for a link out of the tree", "b/victim.jpg",
         [](const std::string& top) {
             fs::rename(top + "/tree/b", top + "/b.away");
             ASSERT_EQ(symlink((top + "/outside").c_str(), (top + "/tree/b").c_str()), 0);
         },
         false},
        {"file swapped for a link out of the tree", "victim.jpg",
         [](const std::string& top) {
             fs::remove(top + "/tree/victim.jpg");
             ASSERT_EQ(symlink((top + "/outside/victim.jpg").c_str(), (top + "/tree/victim.jpg").c_str()), 0);
         },
         false},
        {"file saved anew in its place", "victim.jpg",
         [&](const std::string& top) {
             WriteFileBytes(top + "/new.jpg", stale);
             fs::rename(top + "/new.jpg", top + "/tree/victim.jpg");
         },
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string top = dir.path() + "/case" + std::to_string(n++);
        fs::create_directories(top + "/tree/b");
        fs::create_directories(top + "/outside");
        WriteFileBytes(top + "/tree/" + c.file, stale);
        WriteFileBytes(top + "/outside/victim.jpg", stale);
        dlg.OnDeleteAll();
        Drop({top + "/tree"});
        ASSERT_EQ(dlg.m_lstFiles.Items(), std::vector<std::string>{top + "/tree/" + c.file});
        c.swap(top);

        dlg.SendCommand(IDC_CORRECT);
        EXPECT_EQ(ReadFileBytes(top + "/outside/victim.jpg"), stale);
        if (c.corrected) {
            EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("Finish Correcting!")});
            EXPECT_EQ(ReadFileBytes(top + "/tree/" + c.file), right);
        } else {
            const std::string text = top + "/tree/" + c.file +
                                     " 現在須經由連結才能到達, 而資料夾中找到的檔案從不經由連結處理; 未更動該檔案.";
            EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(text, MB_OK | MB_ICONERROR)});
        }
    }
}
#endif
