// The command line and the dialog over the same files: the same bytes
// afterwards, the same outcomes, the same sizes and library messages.
#include "cli/CliRun.h"
#include "cli/Fixtures.h"
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/HeldOpen.h"
#include "support/JpegMaker.h"

#include <cstdio>
#include <memory>

namespace {

// The library's warnings the command line kept as notes.
std::vector<std::string> Notes(const std::string& reason)
{
    // A reason is a row of pieces joined by "; ", and only those starting with "note: " are kept,
    // without that start: "note: x; y; note: z" gives x and z.
    std::vector<std::string> notes;
    for (std::size_t at = 0; at < reason.size();) {
        std::size_t end = reason.find("; ", at);
        if (end == std::string::npos)
            end = reason.size();
        if (reason.compare(at, 6, "note: ") == 0)
            notes.push_back(reason.substr(at + 6, end - at - 6));
        // After the last piece `end` is the size, so this steps past it and ends the loop.
        at = end + 2;
    }
    return notes;
}

// Written without spaces, to match the raw JSON text of a size character for character.
std::string Pair(int a, int b) { return "[" + std::to_string(a) + "," + std::to_string(b) + "]"; }

}  // namespace

using SameAsDialog = DialogTest;

// Runs the command line once over a folder of all fixtures, then the dialog over its own copy of
// each, one at a time, and compares the two file by file.
TEST_F(SameAsDialog, FilesOutcomesSizesAndMessages)
{
    std::vector<Fixture> fixtures = CliFixtures();
    fixtures.push_back({"p-locked.jpg", MakeExifJpeg(64, 48, 1, 1)});  // held open by another program
    TempDir cliDir;
    for (const Fixture& f : fixtures)
        cliDir.Write(f.name, f.bytes);
    // The holders live until the test ends, so the locked file stays held through both command
    // line runs and the dialog's turn.
    std::vector<std::unique_ptr<HeldOpen>> held;
    held.push_back(std::make_unique<HeldOpen>(cliDir.path() + "/p-locked.jpg"));

    // Check has to run before correct, which rewrites the same files. Output lines are matched to
    // fixtures by index, so the fixtures must stand in the order the walk reports them.
    const std::vector<std::string> checked = Lines(RunCli({"check", "--json", "-r", cliDir.path()}).out);
    const std::vector<std::string> corrected = Lines(RunCli({"correct", "--json", "-r", cliDir.path()}).out);
    ASSERT_EQ(checked.size(), fixtures.size());
    ASSERT_EQ(corrected.size(), fixtures.size());

    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        const Fixture& f = fixtures[i];
        // With the list emptied first, the file added next is the one at index 0.
        dlg.m_lstFiles.ResetContent();
        const std::string path = List(f.name, f.bytes);
        if (f.name == "p-locked.jpg")
            held.push_back(std::make_unique<HeldOpen>(path));
        dlg.m_lstFiles.SetCurSel(0);
        dlg.SendCommand(IDC_CHECK);
        const std::vector<RecordedBox> checkBoxes = TakeBoxes();
        dlg.SendCommand(IDC_CORRECT);
        const std::vector<RecordedBox> correctBoxes = TakeBoxes();

        // Bytes, and what was done to them.
        const Bytes after = ReadFileBytes(path);
        EXPECT_EQ(after, ReadFileBytes(cliDir.path() + "/" + f.name)) << f.name;
        const std::string outcome = JsonField(corrected[i], "outcome");
        // Only the last box decides. A fatal message from the library does not count as a failure
        // here, though it may carry the error icon.
        const bool dialogFailed = !correctBoxes.empty() && (correctBoxes.back().flags & MB_ICONERROR)
                                  && correctBoxes.back().caption != "JPEG Fatal Error";
        EXPECT_EQ(outcome == "failed", dialogFailed) << f.name << ": " << corrected[i];
        // `f.bytes` is the content before any run, so "corrected" must be told exactly when the
        // bytes changed.
        EXPECT_EQ(outcome == "corrected", after != f.bytes) << f.name;

        // The library's messages: warnings as notes, the fatal error as the reason.
        std::vector<std::string> warnings;
        std::string fatal;
        for (const RecordedBox& box : checkBoxes) {
            if (box.caption == "JPEG Error")
                warnings.push_back(box.text);
            else if (box.caption == "JPEG Fatal Error")
                fatal = box.text;
        }
        const std::string reason = JsonRaw(checked[i], "reason") == "null" ? "" : JsonField(checked[i], "reason");
        EXPECT_EQ(Notes(reason), warnings) << f.name;
        // Only the start is compared, as the reason may go on after the fatal message.
        if (!fatal.empty()) {
            EXPECT_EQ(reason.substr(0, fatal.size()), fatal) << f.name;
        }

        // Check's sizes (0 where the dialog found none).
        if (f.name == "p-locked.jpg")
            continue;
        ASSERT_FALSE(checkBoxes.empty()) << f.name;
        int exifW = 0, exifH = 0, frameW = 0, frameH = 0;
        ASSERT_EQ(std::sscanf(checkBoxes.back().text.c_str(),
                              "Exif Info Width: %d, Height: %d \r\nImage Info Width: %d, Height: %d", &exifW,
                              &exifH, &frameW, &frameH),
                  4)
            << f.name << ": " << checkBoxes.back().text;
        const std::string frame = JsonRaw(checked[i], "frame");
        // The JSON says null where the dialog shows 0 and 0.
        EXPECT_EQ(frame == "null" ? Pair(0, 0) : frame, Pair(frameW, frameH)) << f.name;
        const std::string exif = JsonRaw(checked[i], "exif");
        // Without a size in the JSON, the dialog's Exif numbers are left uncompared.
        if (exif != "null") {
            EXPECT_EQ(exif, Pair(exifW, exifH)) << f.name;
        }
    }
}
