// Starts the real Windows program with files on its command line, as "Send
// to" and a drop on its icon do: UTF-16 names with Chinese and spaces in
// them, a relative name, a folder and a name of nothing. Checks from outside
// what it lists, then corrects. quorvale.exe is found next to this program.
#include "res/resource.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"
#include "Smoke.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using smoke::Check;
using smoke::Enabled;
using smoke::U8;

}  // namespace

int main()
{
    smoke::CheckLanguageAsked();
    TempDir dir;
    const std::wstring root = std::filesystem::u8path(dir.path()).wstring();
    MakeFolders(dir.path() + "/相簿/sub");
    const std::string a = dir.Write("a.jpg", MakeExifJpeg(64, 48, 1, 1));
    const std::string spaced = dir.Write("my photo.jpg", MakeExifJpeg(40, 30, 1, 1));
    const std::string chinese = dir.Write("相簿/照片.JPG", MakeExifJpeg(32, 16, 1, 1));
    const std::string right = dir.Write("相簿/sub/b.jpeg", MakeExifJpeg(8, 8, 8, 8));
    dir.Write("相簿/notes.txt", Bytes{'n'});

    // Relative names are taken from the folder the program starts in.
    PROCESS_INFORMATION process;
    const std::wstring arguments =
        L"a.jpg 相簿 \"" + root + L"\\my photo.jpg\" \"" + root + L"\\龍.jpg\"";
    if (!smoke::StartProgram(process, arguments, root))
        return 1;
    try {
        const DWORD pid = process.dwProcessId;
        const HWND main = smoke::WaitFor(pid, [](HWND w) { return smoke::Text(w) == L"Quorvale"; });
        Check(main != nullptr, "the main dialog opens");
        if (main) {
            const std::vector<std::wstring> want = {root + L"\\a.jpg", root + L"\\my photo.jpg",
                                                    root + L"\\相簿\\sub\\b.jpeg", root + L"\\相簿\\照片.JPG",
                                                    root + L"\\龍.jpg"};
            const std::vector<std::wstring> listed = smoke::ListItems(GetDlgItem(main, IDC_FILE_LIST));
            std::string shown;
            for (const std::wstring& s : listed)
                shown += " [" + U8(s) + "]";
            Check(listed == want, "the arguments are listed whole and sorted, the folder by its JPEG files:" + shown);
            Check(Enabled(main) == "110111", "Correct and Delete All enabled, Check not: " + Enabled(main));

            // The run corrects up to the name of nothing, and reports it there.
            smoke::Click(main, IDC_CORRECT);
            const std::string box = smoke::CloseBox(smoke::OwnedBy(pid, main, L"quorvale"));
            Check(box == smoke::ProgramText(IDS_FILE_CAUSE_BASE + 2, U8(root) + "\\龍.jpg"),
                  "the name of nothing is reported: " + box);
            Check(ReadFileBytes(a) == MakeExifJpeg(64, 48, 64, 48), "a.jpg corrected");
            Check(ReadFileBytes(spaced) == MakeExifJpeg(40, 30, 40, 30), "my photo.jpg corrected");
            Check(ReadFileBytes(chinese) == MakeExifJpeg(32, 16, 32, 16), "照片.JPG corrected");
            Check(ReadFileBytes(right) == MakeExifJpeg(8, 8, 8, 8), "b.jpeg untouched");

            smoke::Click(main, IDCANCEL);
            DWORD code = 1;
            const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0
                               && GetExitCodeProcess(process.hProcess, &code) && code == 0;
            Check(ended, "Exit ends it with status 0");
        }
    } catch (const std::exception& e) {
        Check(false, std::string("the session ended early: ") + e.what());
    }
    smoke::EndProgram(process);
    return smoke::Summary();
}
