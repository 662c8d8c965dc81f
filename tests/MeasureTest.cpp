// Measuring listed files and the Check report, driven through the event table,
// with the framework's reports of errors that end a command.
#include "commands/CurrentFile.h"
#include "platform/files/FileException.h"
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/HeldOpen.h"
#include "support/JpegMaker.h"

#include <cstdio>
#include <cstring>

namespace {

std::string Report(int exifW, int exifH, int w, int h)
{
    return "Exif Info Width: " + std::to_string(exifW) + ", Height: " + std::to_string(exifH)
           + " \r\nImage Info Width: " + std::to_string(w) + ", Height: " + std::to_string(h);
}

}  // namespace

using Measure = DialogTest;

TEST_F(Measure, CheckReportsTheSelectedFile)
{
    List("a.jpg", MakeExifJpeg(1280, 960, 1600, 1200));
    List("b.jpg", MakeExifJpeg(64, 48, 0xFFFFFFFFu, 48, false, kLong));
    const Bytes unchanged = ReadFileBytes(dir.path() + "/a.jpg");

    dlg.m_lstFiles.SetCurSel(0);
    EXPECT_TRUE(dlg.SendCommand(IDC_CHECK));
    const std::vector<RecordedBox> first = TakeBoxes();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], Box("Exif Info Width: 1600, Height: 1200 \r\nImage Info Width: 1280, Height: 960"));
    EXPECT_EQ(ReadFileBytes(dir.path() + "/a.jpg"), unchanged);  // Check writes nothing

    dlg.m_lstFiles.SetCurSel(1);
    dlg.SendCommand(IDC_CHECK);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(Report(-1, 48, 64, 48))});
    EXPECT_STREQ(g_szCurrentPath, (dir.path() + "/b.jpg").c_str());
}

TEST_F(Measure, EachFileStartsFromAClearedRecord)
{
    List("a.jpg", MakeExifJpeg(640, 480, 640, 480));
    List("b.jpg", MakeJpeg(32, 16));                                   // no Exif at all
    List("c.jpg", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'});  // nothing readable

    dlg.MeasureListItem(0);
    EXPECT_EQ(g_nWidthEntryEnd != 0 && g_nHeightEntryEnd != 0, true);
    dlg.MeasureListItem(1);
    EXPECT_EQ(dlg.m_nExifWidth, 0);
    EXPECT_EQ(dlg.m_nExifHeight, 0);
    EXPECT_EQ(g_nWidthEntryEnd, 0);
    EXPECT_EQ(g_nHeightEntryEnd, 0);
    EXPECT_EQ(dlg.m_nImageWidth, 32);
    EXPECT_EQ(dlg.m_nImageHeight, 16);
    dlg.MeasureListItem(2);
    EXPECT_EQ(dlg.m_nImageWidth, 0);
    EXPECT_EQ(dlg.m_nImageHeight, 0);
}

// The façade's frame step over the current path: the frame's size, or the
// record as it was for a file that is no JPEG or is not there.
TEST_F(Measure, MeasureImageReadsTheFrameOfTheCurrentPath)
{
    const struct {
        const char* name;
        Bytes bytes;
        std::int32_t width, height;
    } cases[] = {
        {"a.jpg", MakeExifJpeg(640, 480, 1, 1), 640, 480},
        {"b.jpg", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'}, 7, 9},
        {"", Bytes{}, 7, 9},
    };
    for (const auto& c : cases) {
        const std::string path = *c.name ? dir.Write(c.name, c.bytes) : dir.path() + "/missing.jpg";
        std::snprintf(g_szCurrentPath, sizeof g_szCurrentPath, "%s", path.c_str());
        dlg.m_nImageWidth = 7;
        dlg.m_nImageHeight = 9;
        dlg.MeasureImage();
        EXPECT_EQ(dlg.m_nImageWidth, c.width) << path;
        EXPECT_EQ(dlg.m_nImageHeight, c.height) << path;
    }
}

TEST_F(Measure, NonJpegStillHasItsExifRead)
{
    // Six bytes of anything, then a bare TIFF block: the probe gives up, the lookup does not.
    Bytes file{'G', 'I', 'F', '8', '9', 'a'};
    const Bytes tiff = DimensionsTiff(true, 300, 200);
    file.insert(file.end(), tiff.begin(), tiff.end());
    List("odd.jpg", file);
    dlg.m_lstFiles.SetCurSel(0);
    dlg.SendCommand(IDC_CHECK);
    const std::vector<RecordedBox> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "JPEG Fatal Error");
    EXPECT_EQ(boxes[0].text, "Not a JPEG file: starts with 0x47 0x49");
    EXPECT_EQ(boxes[1].text, "Setjmp error!");
    EXPECT_EQ(boxes[2], Box(Report(300, 200, 0, 0)));
}

TEST_F(Measure, FileErrorsEndTheCommandWithOneBox)
{
    const std::string missing = dir.path() + "/gone.jpg";
    dlg.m_lstFiles.AddString(missing.c_str());
    const std::string locked = List("locked.jpg", MakeExifJpeg(20, 10, 1, 1));
    // Longer than the platform's file calls take.
    const std::string longName = dir.path() + "/" + std::string(platform::kPathBufferSize, 'x') + ".jpg";
    dlg.m_lstFiles.AddString(longName.c_str());

    const HeldOpen other(locked);
    ASSERT_TRUE(other.ok());

    struct Case {
        std::string path;
        std::string text;
    } cases[] = {
        {missing, "沒有找到 " + missing + " ."},
        {locked, "當存取 " + locked + " 時發生分享違反(Sharing Violation)."},
        {longName, longName + " 包含非合法路徑."},
    };
    for (const Case& c : cases) {
        std::strcpy(g_szCurrentPath, "previous");
        dlg.m_nImageWidth = 5;
        dlg.m_lstFiles.SetCurSel(dlg.m_lstFiles.FindString(-1, c.path.c_str()));
        EXPECT_TRUE(dlg.SendCommand(IDC_CHECK));
        // No report: only the error, owned by the dialog, with the error icon.
        EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(c.text, MB_OK | MB_ICONERROR)});
        if (c.path == longName) {
            EXPECT_STREQ(g_szCurrentPath, "previous");  // never copied past its buffer
            EXPECT_EQ(dlg.m_nImageWidth, 5);
        }
    }
    // One open serves the whole measurement, so a file that another program
    // holds is not read at all: nothing of it reaches the record.
    dlg.m_lstFiles.SetCurSel(dlg.m_lstFiles.FindString(-1, locked.c_str()));
    dlg.SendCommand(IDC_CHECK);
    EXPECT_EQ(dlg.m_nImageWidth, 0);
}

TEST_F(Measure, AnItemThatIsNotThereIsNotTakenForThePreviousOne)
{
    const std::string path = List("a.jpg", MakeExifJpeg(20, 10, 1, 1));
    dlg.m_lstFiles.SetCurSel(0);
    dlg.SendCommand(IDC_CHECK);
    TakeBoxes();
    dlg.m_lstFiles.SetCurSel(-1);
    dlg.SendCommand(IDC_CHECK);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("沒有找到 未命名檔案 .", MB_OK | MB_ICONERROR)});
    EXPECT_STREQ(g_szCurrentPath, path.c_str());
}

namespace {

// A dialog whose handlers fail, to see how the framework reports each error.
class FailingDlg : public CDialog {
public:
    FailingDlg() : CDialog(IDD_MAIN_DIALOG) {}
    void Named() { throw CFileException(CFileException::endOfFile, 0, "/p/x.jpg"); }
    void Unnamed() { throw CFileException(CFileException::badSeek, 0, ""); }
    void NoMemory() { throw CMemoryException(); }
    const platform::MessageMap* GetMessageMap() const override { return &s_map; }

private:
    static const platform::MessageMapEntry s_entries[];
    static const platform::MessageMap s_map;
};

const platform::MessageMapEntry FailingDlg::s_entries[] = {
    ON_BN_CLICKED(1, &FailingDlg::Named),
    ON_BN_CLICKED(2, &FailingDlg::Unnamed),
    ON_BN_CLICKED(3, &FailingDlg::NoMemory),
};
const platform::MessageMap FailingDlg::s_map = {nullptr, FailingDlg::s_entries, 3};

}  // namespace

TEST(Framework, ReportsWhatLeavesAHandler)
{
    const LanguageScope chinese(ResLanguage::TraditionalChinese);
    RecordingUi ui;
    FailingDlg dlg;
    dlg.m_hWnd = reinterpret_cast<platform::WindowHandle>(0x77);
    for (UINT id : {1u, 2u, 3u})
        EXPECT_TRUE(dlg.SendCommand(id));
    EXPECT_FALSE(dlg.SendCommand(4));
    const std::string app = platform::GetAppDisplayName();
    EXPECT_EQ(app, "quorvale_tests");
    const std::vector<RecordedBox> want = {
        {dlg.m_hWnd, "試圖存取超過 /p/x.jpg 之檔尾.", app, MB_OK | MB_ICONERROR},
        {dlg.m_hWnd, " 未命名檔案 搜尋失敗", app, MB_OK | MB_ICONERROR},
        {dlg.m_hWnd, "記憶體不足.", app, MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL},
    };
    EXPECT_EQ(ui.boxes, want);
}
