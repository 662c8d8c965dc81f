// Drives the real Windows program from outside, as a user would, through
// window messages only: start it, add files through its own open-file
// dialog, correct them, read every box back, open the About box, meet a
// sharing violation, exit. quorvale.exe is found next to this program.
//
// QUORVALE_SMOKE_HOLD=N keeps each message box up N seconds (for screenshots).
#include "platform/files/win32/Win32Text.h"

#include "res/resource.h"
#include "support/HeldOpen.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"
#include "Smoke.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::win32::Widen;
using smoke::Check;
using smoke::Click;
using smoke::CloseBox;
using smoke::Enabled;
using smoke::ListItems;
using smoke::OwnedBy;
using smoke::Text;
using smoke::U8;
using smoke::WaitFor;
using smoke::WaitGone;

// Answers the open-file dialog: go to the folder, then choose the names.
bool ChooseFiles(HWND fileDialog, const std::wstring& folder, const std::wstring& names)
{
    HWND name = GetDlgItem(fileDialog, 0x47C);  // the Explorer dialog's file name box
    if (!name)
        name = GetDlgItem(fileDialog, 0x480);
    if (!name)
        return false;
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    SendMessageW(fileDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(names.c_str()));
    PostMessageW(fileDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return WaitGone(fileDialog);
}

// The whole session with the running program.
void Drive(const PROCESS_INFORMATION& process, const std::string& folder, const std::string& a,
           const std::string& b, const std::string& c, const Bytes& right)
{
    const DWORD pid = process.dwProcessId;

    const HWND main = WaitFor(pid, [](HWND w) { return Text(w) == L"Quorvale"; });
    Check(main != nullptr, "the main dialog opens");
    if (!main)
        return;
    Check(Enabled(main) == "100011", "only Add File, Exit and the list are enabled: " + Enabled(main));
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(process.dwThreadId, &gui);
    Check(gui.hwndFocus == GetDlgItem(main, IDC_ADD_FILE), "Add File has the focus");

    // Add File, through the program's own open-file dialog.
    Click(main, IDC_ADD_FILE);
    HWND files = OwnedBy(pid, main, nullptr);
    Check(files != nullptr && !IsWindowEnabled(main), "the open-file dialog opens, owned by the main dialog");
    Check(files && ChooseFiles(files, Widen(folder.c_str()), L"\"b.jpg\" \"相片.jpg\" \"a.jpg\""),
          "three files chosen");
    const std::vector<std::wstring> want = {Widen(folder.c_str()) + L"\\a.jpg",
                                            Widen(folder.c_str()) + L"\\b.jpg",
                                            Widen(folder.c_str()) + L"\\相片.jpg"};
    const std::vector<std::wstring> listed = ListItems(GetDlgItem(main, IDC_FILE_LIST));
    std::string shown;
    for (const std::wstring& s : listed)
        shown += " [" + U8(s) + "]";
    Check(listed == want, "the list holds the three paths, sorted:" + shown);
    Check(Enabled(main) == "110111", "Correct and Delete All enabled, Check not: " + Enabled(main));

    // ExifTag Correct: two files rewritten, one left alone.
    Click(main, IDC_CORRECT);
    HWND box = OwnedBy(pid, main, L"quorvale");
    Check(box && !IsWindowEnabled(main), "the box is owned by the main dialog and disables it");
    Check(CloseBox(box) == "Finish Correcting!", "Finish Correcting!");
    Check(ReadFileBytes(a) == MakeExifJpeg(64, 48, 64, 48), "a.jpg corrected");
    Check(ReadFileBytes(b) == MakeExifJpeg(40, 30, 40, 30, false), "b.jpg corrected, little-endian");
    Check(ReadFileBytes(c) == right, "相片.jpg untouched");

    // Select the first item as the user does, then Check.
    HWND list = GetDlgItem(main, IDC_FILE_LIST);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_FILE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    Sleep(200);
    Check(Enabled(main) == "111111", "a selection enables Check");
    Click(main, IDC_CHECK);
    Check(CloseBox(OwnedBy(pid, main, L"quorvale"))
              == "Exif Info Width: 64, Height: 48 \r\nImage Info Width: 64, Height: 48",
          "Check reports the corrected file");

    // Another program holds b.jpg open: the platform refuses the exclusive open.
    {
        const HeldOpen other(b);
        Click(main, IDC_CORRECT);
        Check(CloseBox(OwnedBy(pid, main, L"quorvale"))
                  == smoke::ProgramText(IDS_FILE_CAUSE_BASE + 11, folder + "\\b.jpg"),
              "a sharing violation ends the run with cause 11");
    }

    // The About box from the system menu.
    PostMessageW(main, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    const std::wstring aboutCaption = smoke::ProgramWideText(IDS_ABOUT_CAPTION);
    HWND about = OwnedBy(pid, main, aboutCaption.c_str());
    Check(about && !IsWindowEnabled(main), "the About box opens over the disabled main dialog");
    if (about) {
        std::string texts;
        for (HWND child = GetWindow(about, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            texts += "[" + U8(Text(child)) + "]";
        const std::string ok = "[" + smoke::ProgramText(IDS_ABOUT_OK) + "]";
        Check(texts.find("[Quorvale Version 1.0]") != std::string::npos && texts.find(ok) != std::string::npos,
              "it shows the version line and " + ok + " in the user's language: " + texts);
        PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        Check(WaitGone(about) && WaitFor(pid, [&](HWND w) { return w == main && IsWindowEnabled(w); }),
              "closing it enables the main dialog again");
    }

    // Delete All, then Exit ends the process.
    Click(main, IDC_DELETE_ALL);
    for (int i = 0; i < 100 && SendMessageW(list, LB_GETCOUNT, 0, 0) != 0; ++i)
        Sleep(50);
    Check(ListItems(list).empty() && Enabled(main) == "100011", "Delete All empties the list");

    // A file that is not a JPEG: the decoder's boxes have no owner and leave
    // the main dialog enabled; the report that follows is owned again.
    Click(main, IDC_ADD_FILE);
    files = OwnedBy(pid, main, nullptr);
    Check(files && ChooseFiles(files, Widen(folder.c_str()), L"not-a.jpg"), "a fourth file chosen");
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_FILE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    Click(main, IDC_CHECK);
    box = OwnedBy(pid, nullptr, L"JPEG Fatal Error");
    Check(box && IsWindowEnabled(main), "the decoder's box has no owner; the dialog stays enabled");
    Check(CloseBox(box) == "Not a JPEG file: starts with 0x6e 0x6f", "its text is the library's message");
    Check(CloseBox(OwnedBy(pid, nullptr, L"Error")) == "Setjmp error!", "then Setjmp error!");
    Check(CloseBox(OwnedBy(pid, main, L"quorvale"))
              == "Exif Info Width: 0, Height: 0 \r\nImage Info Width: 0, Height: 0",
          "then the report, owned by the dialog");
    Click(main, IDCANCEL);
    const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    Check(ended && code == 0, "Exit ends the program");
}

}  // namespace

int main()
{
    smoke::CheckLanguageAsked();
    TempDir dir;
    const std::string& folder = dir.path();  // UTF-8, the platform's separators
    const Bytes wrongA = MakeExifJpeg(64, 48, 1, 1);
    const Bytes wrongB = MakeExifJpeg(40, 30, 100, 100, false);
    const Bytes right = MakeExifJpeg(32, 16, 32, 16);
    const std::string a = dir.Write("a.jpg", wrongA);
    const std::string b = dir.Write("b.jpg", wrongB);
    const std::string c = dir.Write("相片.jpg", right);
    dir.Write("not-a.jpg", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'});

    PROCESS_INFORMATION process;
    if (!smoke::StartProgram(process))
        return 1;
    try {
        Drive(process, folder, a, b, c, right);
    } catch (const std::exception& e) {
        Check(false, std::string("the session ended early: ") + e.what());
    }
    smoke::EndProgram(process);
    return smoke::Summary();
}
