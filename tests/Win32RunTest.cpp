// A run on the real Windows dialog: the marks and the status line, the
// next-problem key, and Escape pressed while a file is being written.
#include "engine/Runner.h"
#include "platform/files/File.h"
#include "support/JpegMaker.h"
#include "support/LaterFiles.h"
#include "support/Win32Driver.h"

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using namespace win32test;

class Win32Run : public Win32DialogTest {
protected:
    std::wstring Wide(const std::string& path) const { return std::filesystem::u8path(path).wstring(); }
};

}  // namespace

TEST_F(Win32Run, MarksStatusLineAndTheNextProblemKey)
{
    dlg.m_lstFiles.AddString(dir.Write("a.jpg", MakeExifJpeg(64, 32, 1, 1)).c_str());
    dlg.m_lstFiles.AddString(dir.Write("b.jpg", MakeExifJpeg(8, 8, 8, 8)).c_str());
    dlg.m_lstFiles.AddString(dir.Write("c.jpg", Bytes{0x89, 0x50, 0x4E, 0x47}).c_str());
    Run([&](HWND main) {
        HWND list = GetDlgItem(main, IDC_FILE_LIST);
        EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & LBS_OWNERDRAWFIXED);
        EXPECT_GT(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 8);
        EnableWindow(GetDlgItem(main, IDC_CORRECT), TRUE);
        Click(main, IDC_CORRECT);
        for (const wchar_t* caption : {L"JPEG Fatal Error", L"Error"}) {
            const HWND box = WaitForWindow(uiThread, nullptr, caption);
            ASSERT_NE(box, nullptr) << caption;
            Dismiss(box);
        }
        const HWND finish = WaitForWindow(uiThread, main);
        ASSERT_NE(finish, nullptr);
        Dismiss(finish);
        EXPECT_EQ(Text(main, IDC_STATUS), L"3 files: 1 corrected, 1 right, 1 nothing to correct");
        EXPECT_EQ(dlg.m_lstFiles.GetItemMark(0), "+");
        EXPECT_EQ(dlg.m_lstFiles.GetItemMark(2), "-");

        // F8 in the list, through the dialog's own message loop.
        SetFocus(list);
        PostMessageW(list, WM_KEYDOWN, VK_F8, 0);
        EXPECT_TRUE(WaitUntil([&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == 2; }));
        EXPECT_TRUE(WaitUntil([&] { return Enabled(main, IDC_CHECK); }));
        EXPECT_EQ(Text(main, IDC_STATUS),
                  L"Nothing to correct: no frame size (Not a JPEG file: starts with 0x89 0x50)");
    });
}

TEST_F(Win32Run, EscapeWhileAFileIsWrittenStopsTheRunAfterIt)
{
    // More files than the run has in flight at once: those beyond its
    // window from the held one are never started.
    const std::size_t nWindow = RunWindow(kDefaultJobs);
    const std::size_t nFiles = nWindow + 4;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < nFiles; ++i) {
        paths.push_back(dir.Write("f" + std::to_string(1000 + i) + ".jpg", MakeExifJpeg(30, 20, 1, 1)));
        dlg.m_lstFiles.AddString(paths.back().c_str());
    }
    std::wstring status;
    // The second file's write waits until the run has been asked to stop;
    // Escape is pressed once the worker is inside it, not before.
    std::atomic<bool> writing{false};
    platform::SetBeforeOpenHook([&](const char* path, unsigned flags) {
        if (flags == CFile::modeReadWrite && paths[1] == path) {
            writing = true;
            WaitUntil([&] { return dlg.IsStopping(); }, 10000);
        }
    });
    Run([&](HWND main) {
        EnableWindow(GetDlgItem(main, IDC_CORRECT), TRUE);
        Click(main, IDC_CORRECT);
        ASSERT_TRUE(WaitUntil([&] { return writing.load(); }));
        ASSERT_TRUE(WaitUntil([&] { return Text(main, IDC_CORRECT) == L"Stop"; }));
        // Once the first file is reported (the progress names the second):
        // a file taken but not begun when Escape is pressed is not begun at all.
        ASSERT_TRUE(WaitUntil([&] { return Text(main, IDC_STATUS).rfind(L"Correcting 2 of", 0) == 0; }));
        EXPECT_FALSE(Enabled(main, IDC_ADD_FILE));
        PostMessageW(GetDlgItem(main, IDC_CORRECT), WM_KEYDOWN, VK_ESCAPE, 0);
        ASSERT_TRUE(WaitUntil([&] { return Text(main, IDC_CORRECT) == L"ExifTag Correct"; }));
        status = Text(main, IDC_STATUS);
        EXPECT_TRUE(IsWindowVisible(main));  // Escape stopped the run, not the program
        EXPECT_TRUE(Enabled(main, IDC_ADD_FILE));
    });
    platform::SetBeforeOpenHook(nullptr);
    // Those under way when Escape was pressed finished whole, and are marked
    // so; none after them was started.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(ReadFileBytes(paths[i]), MakeExifJpeg(30, 20, 30, 20)) << i;
        EXPECT_EQ(dlg.m_lstFiles.GetItemMark(static_cast<int>(i)), "+") << i;
    }
    const int nCorrected =
        2 + CheckLaterFiles(dlg, paths, 2, MakeExifJpeg(30, 20, 1, 1), MakeExifJpeg(30, 20, 30, 20), 1 + nWindow);
    const std::wstring n = std::to_wstring(nCorrected);
    EXPECT_EQ(status, L"Stopped after " + n + L" of " + std::to_wstring(nFiles) + L" files: " + n + L" corrected");
}

namespace {

HWND FocusOf(DWORD thread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

BOOL CALLBACK FindTip(HWND window, LPARAM found)
{
    wchar_t cls[64] = {};
    GetClassNameW(window, cls, 64);
    if (lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0)
        *reinterpret_cast<HWND*>(found) = window;
    return TRUE;
}

BOOL CALLBACK CollectTips(HWND window, LPARAM found)
{
    wchar_t cls[64] = {};
    GetClassNameW(window, cls, 64);
    if (lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0)
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

// What the tooltips of the thread say for a window's tools.
std::vector<std::wstring> TipsFor(DWORD thread, HWND window)
{
    std::vector<HWND> tips;
    EnumThreadWindows(thread, CollectTips, reinterpret_cast<LPARAM>(&tips));
    std::vector<std::wstring> texts;
    for (HWND tip : tips) {
        const int count = static_cast<int>(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[4096] = {};
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.lpszText = text;
            if (SendMessageW(tip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tool))
                && (tool.hwnd == window || reinterpret_cast<HWND>(tool.uId) == window))
                texts.push_back(text);
        }
    }
    return texts;
}

}  // namespace

// After a file error's box the focus is in the list on its item, Delete
// removes it, and the run goes on; the status line is drawn by the program
// (shortened in the middle) and its text stays whole.
TEST_F(Win32Run, AfterAFileErrorDeleteRemovesTheFileAndTheRunGoesOn)
{
    const std::string a = dir.Write("a.jpg", MakeExifJpeg(64, 32, 1, 1));
    const std::string missing = dir.path() + "\\b-missing.jpg";
    dlg.m_lstFiles.AddString(a.c_str());
    dlg.m_lstFiles.AddString(missing.c_str());
    Run([&](HWND main) {
        HWND list = GetDlgItem(main, IDC_FILE_LIST);
        HWND status = GetDlgItem(main, IDC_STATUS);
        EXPECT_EQ(GetWindowLongPtrW(status, GWL_STYLE) & SS_TYPEMASK, SS_OWNERDRAW);
        HWND tip = nullptr;
        EnumThreadWindows(uiThread, FindTip, reinterpret_cast<LPARAM>(&tip));
        ASSERT_NE(tip, nullptr) << "the hint of Add File";
        EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

        EnableWindow(GetDlgItem(main, IDC_CORRECT), TRUE);
        Click(main, IDC_CORRECT);
        const HWND box = WaitForWindow(uiThread, main);
        ASSERT_NE(box, nullptr);
        Dismiss(box);
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(uiThread) == list; })) << "focus on " << FocusOf(uiThread);
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(Text(main, IDC_STATUS), L"Stopped at file 2 of 2: " + Wide(missing) + L" was not found.");

        PostMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
        EXPECT_TRUE(WaitUntil([&] { return Count(main) == 1; }));
        EXPECT_TRUE(WaitUntil([&] { return Text(main, IDC_STATUS).empty(); }));

        Click(main, IDC_CORRECT);
        const HWND finish = WaitForWindow(uiThread, main);
        ASSERT_NE(finish, nullptr);
        Dismiss(finish);
        EXPECT_EQ(Text(main, IDC_STATUS), L"1 file: 1 right");
    });
}

// A path the row cuts off shows whole in the row's tooltip, with the item's
// outcome; a status line that does not fit shows whole in its own.
TEST_F(Win32Run, LongNamesShowWholeInTooltips)
{
    const std::string name = "Photographs from the family archive, scanned in the summer, number 0001.jpg";
    const std::string longPath = dir.Write(name, MakeExifJpeg(64, 32, 1, 1));
    const std::string shortPath = dir.Write("a.jpg", MakeExifJpeg(64, 32, 1, 1));
    const std::string missing = dir.path() + "\\zz " + name;
    dlg.m_lstFiles.AddString(longPath.c_str());
    dlg.m_lstFiles.AddString(shortPath.c_str());
    dlg.m_lstFiles.AddString(missing.c_str());
    Run([&](HWND main) {
        HWND list = GetDlgItem(main, IDC_FILE_LIST);
        HWND status = GetDlgItem(main, IDC_STATUS);
        EnableWindow(GetDlgItem(main, IDC_CORRECT), TRUE);
        Click(main, IDC_CORRECT);
        const HWND box = WaitForWindow(uiThread, main);
        ASSERT_NE(box, nullptr);
        Dismiss(box);
        const std::wstring stopped = L"Stopped at file 3 of 3: " + Wide(missing) + L" was not found.";
        EXPECT_TRUE(WaitUntil([&] { return Text(main, IDC_STATUS) == stopped; }));
        EXPECT_TRUE(WaitUntil([&] { return TipsFor(uiThread, status) == std::vector<std::wstring>{stopped}; }))
            << "the status line's tooltip";

        // The rows are sorted: the short path first, then the long one. The
        // display's real pointer goes there too, since the moves it makes
        // (as windows come and go under it) move the tooltip as well; and the
        // move is posted again on each look.
        auto hover = [&](int row) {
            RECT r{};
            SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
            POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            PostMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
            ClientToScreen(list, &at);
            SetCursorPos(at.x, at.y);
        };
        const std::vector<std::wstring> whole{Wide(longPath) + L"\r\nCorrected: 1 x 1 -> 64 x 32"};
        EXPECT_TRUE(WaitUntil([&] {
            hover(1);
            return TipsFor(uiThread, list) == whole;
        })) << "the long row's tooltip";
        // The short row's: its outcome (after its path only where the temporary
        // folder is too long for the row), never the long name.
        const std::wstring outcome = L"Corrected: 1 x 1 -> 64 x 32";
        std::vector<std::wstring> tips;
        EXPECT_TRUE(WaitUntil([&] {
            hover(0);
            tips = TipsFor(uiThread, list);
            return tips.size() == 1 && tips[0].size() >= outcome.size()
                   && tips[0].compare(tips[0].size() - outcome.size(), outcome.size(), outcome) == 0
                   && tips[0].find(Wide(name)) == std::wstring::npos;
        })) << "the short row's tooltip: " << (tips.empty() ? std::string("none") : std::string(tips[0].begin(), tips[0].end()));

        // Once the status line fits, its tooltip goes.
        SetFocus(list);
        PostMessageW(list, WM_KEYDOWN, VK_HOME, 0);
        EXPECT_TRUE(WaitUntil([&] { return Text(main, IDC_STATUS) == L"Corrected: 1 x 1 -> 64 x 32"; }));
        EXPECT_TRUE(WaitUntil([&] { return TipsFor(uiThread, status).empty(); }));
    });
}
