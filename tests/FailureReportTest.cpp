// What leaves a handler, whatever it is, ends that handler with one box owned
// by the dialog, and the dialog goes on; an exception thrown from a box of
// the JPEG library's messages (shown by the dialog's thread once the library
// has been left) is reported the same way.
#include "platform/files/FileException.h"
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/JpegMaker.h"

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// The generic cause's text: no file is to blame for a fault of the program.
const char kUnknownError[] = "當存取 未命名檔案 時發生不可知的錯誤.";

// A dialog whose command 1 throws what the test asks for and command 2
// counts its runs.
class ThrowingDlg : public CDialog {
public:
    ThrowingDlg() : CDialog(IDD_ABOUTBOX) {}
    const platform::MessageMap* GetMessageMap() const override { return &s_map; }

    void OnThrow() { thrower(); }
    void OnCount() { ++counted; }

    std::function<void()> thrower;
    int counted = 0;

private:
    static const platform::MessageMapEntry s_entries[];
    static const platform::MessageMap s_map;
};

const platform::MessageMapEntry ThrowingDlg::s_entries[] = {
    ON_BN_CLICKED(1001, &ThrowingDlg::OnThrow),
    ON_BN_CLICKED(1002, &ThrowingDlg::OnCount),
};
const platform::MessageMap ThrowingDlg::s_map = {&CDialog::s_messageMap, ThrowingDlg::s_entries, 2};

}  // namespace

TEST(FailureReport, EveryExceptionEndsTheHandlerWithOneOwnedBox)
{
    const LanguageScope chinese(ResLanguage::TraditionalChinese);
    struct Case {
        const char* name;
        std::function<void()> thrower;
        std::string text;
        UINT flags;
    } cases[] = {
        {"file error", [] { throw CFileException(CFileException::fileNotFound, 2, "/x/a.jpg"); },
         "沒有找到 /x/a.jpg .", MB_OK | MB_ICONERROR},
        {"memory", [] { throw std::bad_alloc(); }, "記憶體不足.",
         MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL},
        {"logic error", [] { throw std::out_of_range("index"); }, kUnknownError, MB_OK | MB_ICONERROR},
        {"not a std::exception", [] { throw 42; }, kUnknownError, MB_OK | MB_ICONERROR},
    };
    platform::WindowHandle const window = reinterpret_cast<platform::WindowHandle>(0x77);
    for (const Case& c : cases) {
        RecordingUi ui;
        ThrowingDlg dlg;
        dlg.m_hWnd = window;
        dlg.thrower = c.thrower;
        EXPECT_TRUE(dlg.SendCommand(1001)) << c.name;
        EXPECT_EQ(ui.boxes, (std::vector<RecordedBox>{{window, c.text, platform::GetAppDisplayName(), c.flags}}))
            << c.name;
        // The dialog goes on: the next command runs.
        EXPECT_TRUE(dlg.SendCommand(1002)) << c.name;
        EXPECT_EQ(dlg.counted, 1) << c.name;
        EXPECT_EQ(ui.boxes.size(), 1u) << c.name;
    }
}

TEST(FailureReport, ABoxThatFailsItselfIsLeftOut)
{
    const LanguageScope chinese(ResLanguage::TraditionalChinese);
    RecordingUi ui;
    ui.onBox = [](const RecordedBox&) { throw std::runtime_error("backend"); };
    ThrowingDlg dlg;
    dlg.thrower = [] { throw std::logic_error("first"); };
    EXPECT_TRUE(dlg.SendCommand(1001));  // nothing escapes Dispatch
    EXPECT_EQ(ui.boxes.size(), 1u);
}

using FailureInProbe = DialogTest;

TEST_F(FailureInProbe, ABoxThrowingInsideLibjpegIsReportedOnceTheLibraryIsLeft)
{
    // A fatal error (not a JPEG at all) and a warning (stray bytes before SOF).
    Bytes stray = MakeJpeg(24, 16);
    for (std::size_t i = 2; i + 1 < stray.size(); ++i) {
        if (stray[i] == 0xFF && stray[i + 1] == 0xC0) {
            stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(i), {0x01, 0x02, 0x03});
            break;
        }
    }
    struct Case {
        const char* name;
        Bytes bytes;
        const char* caption;
    } cases[] = {
        {"fatal error", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}, "JPEG Fatal Error"},
        {"warning", stray, "JPEG Error"},
    };
    for (const Case& c : cases) {
        dlg.m_lstFiles.ResetContent();
        List("f.jpg", c.bytes);
        dlg.m_lstFiles.SetCurSel(0);
        const std::string caption = c.caption;
        ui.onBox = [caption](const RecordedBox& box) {
            if (box.caption == caption)
                throw std::runtime_error("the box failed");
        };
        dlg.SendCommand(IDC_CHECK);
        ui.onBox = nullptr;
        const std::vector<RecordedBox> boxes = TakeBoxes();
        // The library's box, then the report: no "Setjmp error!", no Check report.
        ASSERT_EQ(boxes.size(), 2u) << c.name;
        EXPECT_EQ(boxes[0].caption, caption) << c.name;
        EXPECT_EQ(boxes[1], Box(kUnknownError, MB_OK | MB_ICONERROR)) << c.name;

        // The next probe runs as ever.
        dlg.SendCommand(IDC_CHECK);
        const std::vector<RecordedBox> again = TakeBoxes();
        ASSERT_FALSE(again.empty()) << c.name;
        EXPECT_EQ(again.back().text.rfind("Exif Info Width: ", 0), 0u) << c.name;
    }
}
