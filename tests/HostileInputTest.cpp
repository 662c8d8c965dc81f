// Files nobody planned for, run through Check and ExifTag Correct as the
// buttons run them. Each row says what Check shows and what the correction
// writes; every file in the folder is compared whole afterwards, and a sound
// file listed after the hostile one shows whether the run went on past it.
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/HeldOpen.h"
#include "support/HostileFiles.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

std::string Report(int exifW, int exifH, int w, int h)
{
    return "Exif Info Width: " + std::to_string(exifW) + ", Height: " + std::to_string(exifH)
           + " \r\nImage Info Width: " + std::to_string(w) + ", Height: " + std::to_string(h);
}

// Bytes the correction writes at a file offset, in the order written.
struct Write {
    std::size_t at;
    Bytes bytes;
};

Bytes Apply(Bytes file, const std::vector<Write>& writes)
{
    for (const Write& w : writes)
        std::copy(w.bytes.begin(), w.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(w.at));
    return file;
}

// Every regular file under folder with its bytes; anything else by name only.
std::map<std::string, Bytes> Snapshot(const std::string& folder)
{
    std::map<std::string, Bytes> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        files[name] = e.is_regular_file() ? ReadFileBytes(e.path().string()) : Bytes{};
    }
    return files;
}

const Bytes k16BE = {0, 0, 0, 16}, k8BE = {0, 0, 0, 8};
const Bytes k16LE = {16, 0, 0, 0}, k8LE = {8, 0, 0, 0};

// The sound file listed after each hostile one: little-endian, 640 x 480 for 16 x 8.
Bytes Sound() { return SmallExifJpeg(false); }
Bytes SoundCorrected() { return Apply(Sound(), {{kTiffAt + 48, k16LE}, {kTiffAt + 60, k8LE}}); }

Bytes NotAJpegWithExifAtSix()
{
    Bytes file{'G', 'I', 'F', '8', '9', 'a'};
    const Bytes tiff = DimensionsTiff(true, 640, 480, kLong);
    file.insert(file.end(), tiff.begin(), tiff.end());
    return file;
}

}  // namespace

using HostileInput = DialogTest;

TEST_F(HostileInput, MisleadingExifBlocks)
{
    const std::size_t t = kTiffAt;
    struct Case {
        const char* name;
        Bytes file;
        std::string check;
        std::vector<Write> writes;
    } cases[] = {
        {"IFD0 count 0x7FFF", Ifd0CountJpeg(0x7FFF), Report(640, 480, 16, 8),
         {{t + 18, k16BE}, {t + 30, k8BE}}},
        {"IFD0 count 0x8000 is negative", Ifd0CountJpeg(0x8000), Report(0, 0, 16, 8), {}},
        {"Exif IFD count 0x7FFF", ExifCountJpeg(0x7FFF), Report(640, 480, 16, 8),
         {{t + 48, k16BE}, {t + 60, k8BE}}},
        {"Exif IFD count 0x8000 is negative", ExifCountJpeg(0x8000), Report(0, 0, 16, 8), {}},
        {"Exif IFD past the end", ExifPointerJpeg(0x00FFFFF0), Report(0, 0, 16, 8), {}},
        {"Exif IFD offset INT32_MAX", ExifPointerJpeg(0x7FFFFFFF), Report(0, 0, 16, 8), {}},
        {"Exif IFD offset with the top bit", ExifPointerJpeg(0x80000026), Report(0, 0, 16, 8), {}},
        {"Exif IFD cut inside its second entry", ExifIfdCutAtEndJpeg(), Report(640, 0, 16, 8), {}},
        // Found again in the Exif IFD, with the count of 0 that sent the
        // search there: no value, so no size.
        {"Exif IFD is IFD0", ExifIfdIsIfd0Jpeg(), Report(0, 0, 16, 8), {}},
        // The width's entry is of type 0xA003, and the height's, read from
        // the middle of the width's, a LONG with a count above 1: neither
        // holds a size, and nothing is written over the other's field.
        {"entries overlapping, MM", OverlappingFieldsJpeg(true), Report(0, 0, 16, 8), {}},
        {"entries overlapping, II", OverlappingFieldsJpeg(false), Report(0, 0, 16, 8), {}},
        {"not a JPEG, Exif at offset 6", NotAJpegWithExifAtSix(), Report(640, 480, 0, 0), {}},
        {"0-byte file", {}, Report(0, 0, 0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_lstFiles.ResetContent();
        const std::string path = List("a.jpg", c.file);
        const std::string sound = List("b.jpg", Sound());

        dlg.m_lstFiles.SetCurSel(0);
        dlg.SendCommand(IDC_CHECK);
        std::vector<RecordedBox> boxes = TakeBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back(), Box(c.check));
        EXPECT_EQ(ReadFileBytes(path), c.file);

        dlg.SendCommand(IDC_CORRECT);
        boxes = TakeBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back(), Box("Finish Correcting!"));
        const std::map<std::string, Bytes> want = {{"a.jpg", Apply(c.file, c.writes)},
                                                   {"b.jpg", SoundCorrected()}};
        EXPECT_EQ(Snapshot(dir.path()), want);
    }
}

TEST_F(HostileInput, EveryTruncationOfAnExifJpeg)
{
    // With the Exif block first, and after a JFIF segment, where the segment
    // walk must find it in whatever is left of the file.
    for (const Bytes& whole : {SmallExifJpeg(true), JfifFirstExifJpeg(true)}) {
        const std::size_t t = TiffOffset(whole);
        SCOPED_TRACE(t);
        const Bytes corrected = Apply(whole, {{t + 48, k16BE}, {t + 60, k8BE}});
        // The frame size is known once the first scan header is whole; each
        // Exif value once its 12-byte entry is.
        std::size_t sosStart = 2, sosEnd = 2;
        for (;;) {
            ASSERT_LT(sosEnd + 4, whole.size());
            ASSERT_EQ(whole[sosEnd], 0xFF);
            sosStart = sosEnd;
            sosEnd += 2 + (static_cast<std::size_t>(whole[sosEnd + 2]) << 8 | whole[sosEnd + 3]);
            if (whole[sosStart + 1] == 0xDA)
                break;
        }
        const std::size_t widthEnd = t + 52, heightEnd = t + 64;

        dlg.m_lstFiles.ResetContent();
        const std::string path = dir.path() + "/cut.jpg";
        dlg.m_lstFiles.AddString(path.c_str());
        dlg.m_lstFiles.SetCurSel(0);
        for (std::size_t n = 0; n <= whole.size(); ++n) {
            SCOPED_TRACE(n);
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            WriteFileBytes(path, cut);
            dlg.SendCommand(IDC_CHECK);
            std::vector<RecordedBox> boxes = TakeBoxes();
            ASSERT_FALSE(boxes.empty());
            // Cut inside the scan header the library may go either way: it pads
            // the missing bytes with an end marker and may take them as parameters.
            const bool inSos = n > sosStart + 4 && n < sosEnd;
            const bool frame = inSos ? dlg.m_nImageWidth != 0 : n >= sosEnd;
            EXPECT_EQ(boxes.back(), Box(Report(n >= widthEnd ? 640 : 0, n >= heightEnd ? 480 : 0,
                                               frame ? 16 : 0, frame ? 8 : 0)));
            // A frame that cannot be read ends its probe with "Setjmp error!".
            ASSERT_EQ(boxes.size() >= 2 && boxes[boxes.size() - 2].text == "Setjmp error!", !frame);

            dlg.SendCommand(IDC_CORRECT);
            boxes = TakeBoxes();
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.back(), Box("Finish Correcting!"));
            const Bytes want = frame ? Bytes(corrected.begin(), corrected.begin() + static_cast<std::ptrdiff_t>(n))
                                     : cut;
            EXPECT_EQ(ReadFileBytes(path), want);
        }
    }
}

TEST_F(HostileInput, PathsThatAreNotOrdinaryFiles)
{
    const std::string a = dir.path() + "/a.jpg";
    std::unique_ptr<HeldOpen> held;
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string error;
    } cases[] = {
        {"directory", [&] { ASSERT_TRUE(std::filesystem::create_directory(a)); }, "存取 " + a + " 遭受拒絕."},
#ifndef _WIN32
        {"FIFO", [&] { ASSERT_EQ(mkfifo(a.c_str(), 0644), 0); }, a + " 不是一般檔案 (管道、裝置或通訊端); 未讀取任何內容."},
#endif
        {"missing file", [] {}, "沒有找到 " + a + " ."},
        {"file another program holds open",
         [&] {
             WriteFileBytes(a, SmallExifJpeg(true));
             held = std::make_unique<HeldOpen>(a);
             ASSERT_TRUE(held->ok());
         },
         "當存取 " + a + " 時發生分享違反(Sharing Violation)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(a);
        dlg.m_lstFiles.ResetContent();
        c.make();
        dlg.m_lstFiles.AddString(a.c_str());
        List("b.jpg", Sound());
        const std::map<std::string, Bytes> before = Snapshot(dir.path());

        // Both commands end at the hostile item with one error box; the
        // sound file after it was finished whole and marked if it was under
        // way then, and else never reached.
        dlg.m_lstFiles.SetCurSel(0);
        dlg.SendCommand(IDC_CHECK);
        EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(c.error, MB_OK | MB_ICONERROR)});
        EXPECT_EQ(Snapshot(dir.path()), before);
        dlg.SendCommand(IDC_CORRECT);
        EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(c.error, MB_OK | MB_ICONERROR)});
        std::map<std::string, Bytes> after = before;
        if (dlg.m_lstFiles.GetItemMark(1) == "+") {
            after["b.jpg"] = SoundCorrected();
        } else {
            EXPECT_EQ(dlg.m_lstFiles.GetItemMark(1), "");
        }
        EXPECT_EQ(Snapshot(dir.path()), after);
        held.reset();
    }
}
