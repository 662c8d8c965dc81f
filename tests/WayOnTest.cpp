// After a file error the user goes on with one key: the box closes, the
// focus is in the list on the file that stopped the run, Delete removes it
// and "ExifTag Correct" runs on. The status line always describes what the
// list holds, and names the file while a box about it is up.
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/HeldOpen.h"
#include "support/JpegMaker.h"
#include "support/Unprivileged.h"

#include <memory>
#include <sstream>

namespace {

std::ostream& operator<<(std::ostream& os, const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        os << "[" << text << "]";
    return os;
}

// Collects what differs from what was expected, for a body run in a child.
class Mismatches {
public:
    template <typename T> void Expect(const T& actual, const T& expected, const std::string& what)
    {
        if (!(actual == expected)) {
            std::ostringstream s;
            s << what << ": got [" << actual << "], want [" << expected << "]\n";
            m_text += s.str();
        }
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace

class WayOn : public DialogTest {
protected:
    std::string Status() const { return dlg.m_stcStatus.GetWindowText(); }
    bool ListHasFocus() const { return CWnd::GetFocusRequested() == &dlg.m_lstFiles; }
};

TEST_F(WayOn, AfterAFileErrorDeleteRemovesTheFileAndTheRunGoesOn)
{
    enum class Kind { Missing, ReadOnly, Locked };
    const struct {
        const char* name;
        Kind kind;
        const char* text;  // the box; %p the path
    } cases[] = {
        {"missing", Kind::Missing, "沒有找到 %p ."},
        {"read-only", Kind::ReadOnly, "存取 %p 遭受拒絕."},
        {"locked", Kind::Locked, "當存取 %p 時發生分享違反(Sharing Violation)."},
    };
    ShareFolder(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.OnDeleteAll();
        const std::string a = List(std::string(c.name) + "-a.jpg", MakeExifJpeg(40, 30, 1, 1));
        const std::string b = dir.path() + "/" + c.name + "-b.jpg";
        const std::string z = List(std::string(c.name) + "-z.jpg", MakeExifJpeg(20, 10, 1, 1));
        if (c.kind == Kind::Missing)
            dlg.m_lstFiles.AddString(b.c_str());
        else
            List(std::string(c.name) + "-b.jpg", MakeExifJpeg(30, 20, 1, 1));
        for (const std::string& path : {a, b, z})
            if (c.kind != Kind::Missing || path != b)
                ShareFile(path, !(c.kind == Kind::ReadOnly && path == b));
        std::unique_ptr<HeldOpen> other;
        if (c.kind == Kind::Locked)
            other = std::make_unique<HeldOpen>(b);
        std::string box = c.text;
        box.replace(box.find("%p"), 2, b);

        const std::string failure = RunUnprivileged([&]() -> std::string {
            Mismatches m;
            std::vector<std::string> statusWhileUp;
            ui.onBox = [&](const RecordedBox&) { statusWhileUp.push_back(Status()); };
            dlg.SendCommand(IDC_CORRECT);
            m.Expect(ui.boxes.size(), std::size_t{1}, "one box");
            if (!ui.boxes.empty())
                m.Expect(ui.boxes[0].text, box, "the box");
            // The box names the file on the status line too, and after it
            // the focus is in the list, on that file.
            const std::string stopped = "Stopped at file 2 of 3: " + box;
            m.Expect(statusWhileUp, std::vector<std::string>{stopped}, "status while the box is up");
            m.Expect(dlg.m_lstFiles.GetCurSel(), 1, "the failed item selected");
            m.Expect(ListHasFocus(), true, "the focus in the list");
            m.Expect(Status(), stopped, "status after the box");
            // The file after it was under way when the error came, and was
            // finished whole and marked, or was never started.
            const bool zFirst = ReadFileBytes(z) == MakeExifJpeg(20, 10, 20, 10);
            if (!zFirst)
                m.Expect(ReadFileBytes(z) == MakeExifJpeg(20, 10, 1, 1), true, "the file after it whole");
            m.Expect(dlg.m_lstFiles.GetItemMark(2), std::string(zFirst ? "+" : ""), "the file after it marked");
            const std::string summary = zFirst ? "2 files: 2 right" : "2 files: 1 corrected, 1 right";

            // Delete removes it; the status line no longer speaks of it.
            ui.boxes.clear();
            statusWhileUp.clear();
            m.Expect(dlg.OnVKeyToItem(VK_DELETE, &dlg.m_lstFiles, 1), -2, "Delete taken");
            m.Expect(dlg.m_lstFiles.Items(), std::vector<std::string>{a, z}, "items after Delete");
            m.Expect(Status(), std::string(), "status after Delete");

            // The run goes on to the end.
            dlg.SendCommand(IDC_CORRECT);
            m.Expect(ui.boxes.size(), std::size_t{1}, "one box the second time");
            if (!ui.boxes.empty())
                m.Expect(ui.boxes[0].text, std::string("Finish Correcting!"), "the closing box");
            m.Expect(statusWhileUp, std::vector<std::string>{summary}, "status under the closing box");
            m.Expect(ReadFileBytes(z) == MakeExifJpeg(20, 10, 20, 10), true, "the file after it corrected");

            // Another item deleted: the summary stays, as it names none.
            dlg.m_lstFiles.SetCurSel(0);
            dlg.OnSelchangeFileList();
            m.Expect(Status(), std::string("Right: 40 x 30"), "the selected item's outcome");
            dlg.OnVKeyToItem(VK_DELETE, &dlg.m_lstFiles, 0);
            m.Expect(Status(), summary, "the summary once none is selected");
            dlg.OnDeleteAll();
            m.Expect(Status(), std::string(), "status after Delete All");
            return m.Text();
        });
        EXPECT_EQ(failure, "");
        ui.boxes.clear();
        ui.onBox = nullptr;
    }
}

// The library's boxes name no file: while one is up, the status line names
// it, in a short run and in Check; after Check's boxes the focus is in the
// list, on the item checked.
TEST_F(WayOn, EveryBoxHasItsFileOnTheStatusLine)
{
    const std::string a = List("a.jpg", MakeExifJpeg(40, 30, 1, 1));
    const std::string b = List("b-stray.jpg", StrayBytes(32, 16, 1, 1));
    std::vector<std::pair<std::string, std::string>> seen;  // box, status
    ui.onBox = [&](const RecordedBox& box) { seen.emplace_back(box.caption, Status()); };

    dlg.SendCommand(IDC_CORRECT);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {"JPEG Error", "Correcting 2 of 2: " + b},
                        {platform::GetAppDisplayName(), "2 files: 2 corrected"},
                    }));

    seen.clear();
    dlg.m_lstFiles.SetCurSel(1);
    dlg.OnSelchangeFileList();
    dlg.m_btnCheck.SetFocus();  // the user clicked Check
    dlg.SendCommand(IDC_CHECK);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("JPEG Error"), "Checking " + b));
    EXPECT_EQ(seen[1].second, "Right: 32 x 16");
    EXPECT_TRUE(ListHasFocus());
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 1);

    // A file error in Check: its box, then the focus on the item.
    dlg.m_btnCheck.SetFocus();
    const std::string gone = dir.path() + "/c-gone.jpg";
    dlg.m_lstFiles.AddString(gone.c_str());
    dlg.m_lstFiles.SetCurSel(2);
    dlg.OnSelchangeFileList();
    seen.clear();
    dlg.SendCommand(IDC_CHECK);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {platform::GetAppDisplayName(), "Failed: 沒有找到 " + gone + " ."}}));
    EXPECT_TRUE(ListHasFocus());
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 2);
    ui.onBox = nullptr;
}
