// Adding files to the real Windows dialog, in this process: the main dialog
// runs modally on the test's thread with the Win32 backend, and a second
// thread acts as the user through window messages. A drop needs this: its
// HDROP is memory of the process that receives it.
#include "support/JpegMaker.h"
#include "support/Win32Driver.h"

#include <commctrl.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace win32test;

// The Explorer dialog's file-name field.
HWND NameField(HWND files)
{
    HWND field = GetDlgItem(files, cmb13);
    return field ? field : GetDlgItem(files, edt1);
}

// Types text into the open-file dialog's field and presses OK, as Enter does.
void TypeAndOk(HWND files, const std::wstring& text)
{
    SendMessageW(NameField(files), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(files, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

class Win32Adding : public Win32DialogTest {
protected:
    // Adds files through the real open-file dialog; choose acts on it.
    void AddFiles(HWND main, const std::function<void(HWND files)>& choose)
    {
        Click(main, IDC_ADD_FILE);
        const HWND files = WaitForWindow(uiThread, main);
        ASSERT_NE(files, nullptr);
        choose(files);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(files); })) << "the open-file dialog stays open";
    }

    // The shell's drop: DROPFILES and the wide paths, each with a NUL, and one more.
    static void Drop(HWND main, const std::wstring& paths)
    {
        HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + paths.size() * sizeof(wchar_t));
        auto* head = static_cast<DROPFILES*>(GlobalLock(drop));
        head->pFiles = sizeof(DROPFILES);
        head->fWide = TRUE;
        std::memcpy(head + 1, paths.data(), paths.size() * sizeof(wchar_t));
        GlobalUnlock(drop);
        PostMessageW(main, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    }

    // Presses "ExifTag Correct" and waits for the run's closing box.
    void CorrectToTheEnd(HWND main)
    {
        Click(main, IDC_CORRECT);
        const HWND box = WaitForWindow(uiThread, main);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Text(box, 0xFFFF), L"Finish Correcting!");
        Dismiss(box);
    }

    std::wstring Wide(const std::string& path) const { return std::filesystem::u8path(path).wstring(); }

    // Writes count small files named by name(i) into the folder.
    void WriteMany(int count, const std::function<std::string(int)>& name)
    {
        for (int i = 0; i < count; ++i)
            many.push_back(dir.Write(name(i), Bytes{0xFF, 0xD8}));
    }
    ~Win32Adding() override
    {
        // Removed one by one here: the runtime's removal of a whole folder is
        // slow under Wine.
        for (const std::string& path : many)
            DeleteFileW(Wide(path).c_str());
    }
    std::vector<std::string> many;
};

}  // namespace

// A thousand files: 14,000 bytes of answer, beyond the classic 10000. (Wine's
// dialog takes time that grows with the square of a selection's size.)
TEST_F(Win32Adding, AThousandFilesSelectedInTheDialogAreAllAdded)
{
    WriteMany(1000, [](int i) { return "IMG_" + std::to_string(10000 + i) + ".JPG"; });
    std::filesystem::create_directory(std::filesystem::u8path(dir.path() + "/subfolder"));
    Run([&](HWND main) {
        AddFiles(main, [&](HWND files) {
            TypeAndOk(files, Wide(dir.path()));  // into the folder
            HWND view = FindWindowExW(FindWindowExW(files, nullptr, L"SHELLDLL_DefView", nullptr), nullptr,
                                      L"SysListView32", nullptr);
            ASSERT_NE(view, nullptr);
            ASSERT_TRUE(WaitUntil([&] { return SendMessageW(view, LVM_GETITEMCOUNT, 0, 0) == 1001; }))
                << SendMessageW(view, LVM_GETITEMCOUNT, 0, 0);
            // Everything in the view, the folder too, as Control+A selects it.
            LVITEMW all{};
            all.stateMask = LVIS_SELECTED;
            all.state = LVIS_SELECTED;
            SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
            PostMessageW(files, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        EXPECT_TRUE(WaitUntil([&] { return Count(main) == 1000; })) << Count(main);
        EXPECT_EQ(Item(main, 0), Wide(dir.path()) + L"\\IMG_10000.JPG");
        EXPECT_EQ(Item(main, 999), Wide(dir.path()) + L"\\IMG_10999.JPG");
        EXPECT_TRUE(Enabled(main, IDC_CORRECT) && Enabled(main, IDC_DELETE_ALL) && !Enabled(main, IDC_CHECK));
    });
    EXPECT_EQ(dlg.m_lstFiles.FindString(-1, (dir.path() + "\\subfolder").c_str()), LB_ERR);
}

// 5,000 names typed or pasted into the field: over 80,000 characters.
TEST_F(Win32Adding, FiveThousandTypedNamesAreAllAdded)
{
    WriteMany(5000, [](int i) { return "photo " + std::to_string(i) + ".jpg"; });
    std::wstring typed;
    for (int i = 0; i < 5000; ++i)
        typed += L"\"photo " + std::to_wstring(i) + L".jpg\" ";
    Run([&](HWND main) {
        AddFiles(main, [&](HWND files) {
            TypeAndOk(files, Wide(dir.path()));
            TypeAndOk(files, typed);
        });
        EXPECT_TRUE(WaitUntil([&] { return Count(main) == 5000; })) << Count(main);
    });
}

TEST_F(Win32Adding, DropsAndTheDeleteKey)
{
    namespace fs = std::filesystem;
    fs::create_directories(fs::u8path(dir.path() + "/trip/day 2"));
    for (const char* name : {"one.jpg", "trip/a.JPG", "trip/notes.txt", "trip/day 2/b.jpeg"})
        dir.Write(name, Bytes{0xFF, 0xD8});
    const std::wstring root = Wide(dir.path());
    Run([&](HWND main) {
        EXPECT_TRUE(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

        Drop(main, root + L"\\one.jpg" + L'\0' + root + L"\\trip" + L'\0' + L'\0');
        ASSERT_TRUE(WaitUntil([&] { return Count(main) == 3; })) << Count(main);
        EXPECT_EQ(Item(main, 0), root + L"\\one.jpg");
        EXPECT_EQ(Item(main, 1), root + L"\\trip\\a.JPG");
        EXPECT_EQ(Item(main, 2), root + L"\\trip\\day 2\\b.jpeg");
        EXPECT_TRUE(Enabled(main, IDC_CORRECT) && Enabled(main, IDC_DELETE_ALL) && !Enabled(main, IDC_CHECK));

        // A click on the second item, then Delete in the list.
        HWND list = GetDlgItem(main, IDC_FILE_LIST);
        RECT row{};
        SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
        const LPARAM at = MAKELPARAM((row.left + row.right) / 2, (row.top + row.bottom) / 2);
        PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(list, WM_LBUTTONUP, 0, at);
        ASSERT_TRUE(WaitUntil([&] { return Enabled(main, IDC_CHECK); }));
        PostMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
        ASSERT_TRUE(WaitUntil([&] { return Count(main) == 2; })) << Count(main);
        EXPECT_EQ(Item(main, 1), root + L"\\trip\\day 2\\b.jpeg");
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
        EXPECT_FALSE(Enabled(main, IDC_CHECK));
        EXPECT_TRUE(Enabled(main, IDC_CORRECT) && Enabled(main, IDC_DELETE_ALL));
    });
}

// 259 UTF-16 units, most of them Chinese: typed into the dialog, listed whole,
// corrected.
TEST_F(Win32Adding, AChinesePathOfTheFullLengthIsCorrected)
{
    std::wstring folder = Wide(dir.path());
    const std::wstring part(60, L'相');
    while (folder.size() + 1 + part.size() + 1 + 8 <= 259)
        folder += L"\\" + part;
    std::filesystem::create_directories(folder);
    const std::wstring path = folder + L"\\" + std::wstring(259 - folder.size() - 1 - 4, L'片') + L".jpg";
    ASSERT_EQ(path.size(), 259u);
    const std::string path8 = std::filesystem::path(path).u8string();
    WriteFileBytes(path8, MakeExifJpeg(64, 48, 1, 1));
    Run([&](HWND main) {
        AddFiles(main, [&](HWND files) { TypeAndOk(files, path); });
        ASSERT_TRUE(WaitUntil([&] { return Count(main) == 1; }));
        EXPECT_EQ(Item(main, 0), path);
        CorrectToTheEnd(main);
    });
    EXPECT_EQ(ReadFileBytes(path8), MakeExifJpeg(64, 48, 64, 48));
}

// 600 UTF-16 units, past the 259 of old: dropped, listed whole, corrected.
TEST_F(Win32Adding, ADroppedPathOf600UnitsIsCorrected)
{
    std::wstring folder = Wide(dir.path()) + L"\\深";
    const std::wstring part(60, L'相');
    while (folder.size() + 1 + part.size() + 1 + 8 <= 600)
        folder += L"\\" + part;
    const std::wstring path = folder + L"\\" + std::wstring(600 - folder.size() - 1 - 4, L'片') + L".jpg";
    ASSERT_EQ(path.size(), 600u);
    const std::string path8 = std::filesystem::path(path).u8string();
    MakeFolders(std::filesystem::path(folder).u8string());
    WriteFileBytes(path8, MakeExifJpeg(64, 48, 1, 1));
    Run([&](HWND main) {
        // The file itself, and the folder at the top of its tree, where the
        // walk finds it again.
        Drop(main, path + L'\0' + Wide(dir.path()) + L"\\深" + L'\0' + L'\0');
        ASSERT_TRUE(WaitUntil([&] { return Count(main) == 1; })) << Count(main);
        EXPECT_EQ(Item(main, 0), path);
        CorrectToTheEnd(main);
    });
    EXPECT_EQ(ReadFileBytes(path8), MakeExifJpeg(64, 48, 64, 48));
}
