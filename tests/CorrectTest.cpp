// The correction: what it writes, byte for byte, and where a run stops.
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/HeldOpen.h"
#include "support/JpegMaker.h"
#include "support/Unprivileged.h"

#include <algorithm>

namespace {

// Offset of the value field of the entry with this tag (first match, either order).
std::size_t ValueField(const Bytes& file, std::uint16_t tag, bool big)
{
    const std::uint8_t hi = static_cast<std::uint8_t>(tag >> 8), lo = static_cast<std::uint8_t>(tag);
    // The bound keeps a whole 12-byte IFD entry inside the file. Its value field comes after the
    // tag (2 bytes), the type (2) and the count (4), hence i + 8. This is a plain byte search, so
    // a tag's two bytes turning up earlier by chance would be taken for the entry.
    for (std::size_t i = 12; i + 12 <= file.size(); ++i)
        if (file[i] == (big ? hi : lo) && file[i + 1] == (big ? lo : hi))
            return i + 8;
    ADD_FAILURE() << "no tag";
    return 0;
}

// Offsets at which two files of the same size differ.
std::vector<std::size_t> Differences(const Bytes& a, const Bytes& b)
{
    std::vector<std::size_t> at;
    // A difference in size is recorded but does not end the function, so the loop has to stop at
    // the shorter of the two.
    EXPECT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            at.push_back(i);
    return at;
}

Bytes Slice(const Bytes& b, std::size_t at, std::size_t n)
{
    // The caller must keep at + n within b; nothing here checks it.
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at),
                 b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

}  // namespace

using Correct = DialogTest;

TEST_F(Correct, WritesTheFrameSizeInTheFilesOrderAndWidths)
{
    // The frame is 1280 x 960, that is 0x0500 x 0x03C0. A LONG fills the four-byte value field
    // (MM: 00 00 05 00, II: 00 05 00 00), while a SHORT takes only its first two bytes. 0xFFFFFFFF
    // is a width of -1 when read as signed.
    struct Case {
        const char* name;
        bool big;
        std::uint16_t type;
        std::uint32_t exifW, exifH;
        Bytes width, height;  // the value fields afterwards
    } cases[] = {
        {"MM long", true, kLong, 1600, 1200, {0, 0, 5, 0}, {0, 0, 3, 0xC0}},
        {"II long", false, kLong, 1600, 1200, {0, 5, 0, 0}, {0xC0, 3, 0, 0}},
        {"MM short", true, kShort, 1600, 1200, {5, 0, 0, 0}, {3, 0xC0, 0, 0}},
        {"II short", false, kShort, 1600, 1200, {0, 5, 0, 0}, {0xC0, 3, 0, 0}},
        {"only the height differs", true, kLong, 1280, 1, {0, 0, 5, 0}, {0, 0, 3, 0xC0}},
        {"negative width", false, kLong, 0xFFFFFFFFu, 960, {0, 5, 0, 0}, {0xC0, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        // Starts each case with an empty list, so that its file is the only one the run takes and
        // is row 0 for the Check below.
        dlg.m_lstFiles.ResetContent();
        Bytes original = MakeExifJpeg(1280, 960, c.exifW, c.exifH, c.big, c.type);
        // Junk in the unused half of SHORT fields must survive.
        const std::size_t w = ValueField(original, 0xA002, c.big);
        const std::size_t h = ValueField(original, 0xA003, c.big);
        if (c.type == kShort) {
            original[w + 2] = 0xEE;
            original[w + 3] = 0xEF;
            original[h + 2] = 0xFE;
            original[h + 3] = 0xFF;
        }
        const std::string path = List("f.jpg", original);

        dlg.SendCommand(IDC_CORRECT);
        EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("Finish Correcting!")}) << c.name;

        const Bytes after = ReadFileBytes(path);
        // Whatever changed must lie in one of the two four-byte value fields; tags, types, counts
        // and image data have to come through untouched.
        for (std::size_t at : Differences(original, after))
            EXPECT_TRUE((at >= w && at < w + 4) || (at >= h && at < h + 4)) << c.name << " " << at;
        // With the junk put back, a SHORT width in MM order is expected to read 05 00 EE EF.
        Bytes wantW = c.width, wantH = c.height;
        if (c.type == kShort) {
            wantW[2] = 0xEE, wantW[3] = 0xEF, wantH[2] = 0xFE, wantH[3] = 0xFF;
        }
        EXPECT_EQ(Slice(after, w, 4), wantW) << c.name;
        EXPECT_EQ(Slice(after, h, 4), wantH) << c.name;

        // Check now shows equal pairs, and a second run writes nothing.
        dlg.m_lstFiles.SetCurSel(0);
        dlg.SendCommand(IDC_CHECK);
        EXPECT_EQ(TakeBoxes()[0].text,
                  "Exif Info Width: 1280, Height: 960 \r\nImage Info Width: 1280, Height: 960");
        dlg.SendCommand(IDC_CORRECT);
        // Empties the recorded boxes, which would otherwise turn up in the next case's comparison.
        TakeBoxes();
        EXPECT_EQ(ReadFileBytes(path), after) << c.name;
    }
}

TEST_F(Correct, PassesOverFilesItCannotOrNeedNotCorrect)
{
    JpegOptions jfif;
    jfif.jfif = true;
    // Each is left for its own reason: no JPEG at all, a JFIF header without Exif, no Exif, sizes
    // that already agree, and a width entry with no height entry beside it.
    const std::vector<std::pair<std::string, Bytes>> skipped = {
        {"a-not-jpeg.jpg", Bytes(200, 0x42)},
        {"b-jfif-only.jpg", MakeJpeg(30, 20, {}, jfif)},
        {"c-no-exif.jpg", MakeJpeg(30, 20)},
        {"d-agrees.jpg", MakeExifJpeg(30, 20, 30, 20)},
        {"e-width-only.jpg", MakeJpeg(30, 20, ExifPayload(BuildTiff(true, {}, {{0xA002, kLong, 1, 5}})))},
    };
    for (const auto& [name, bytes] : skipped)
        List(name, bytes);
    // Listed last, so it is corrected only if the run gets past all five files before it.
    const std::string fixMe = List("f-fix.jpg", MakeExifJpeg(30, 20, 1, 1));

    // None of the passed-over files may even be opened for writing: make them
    // read-only and run as a user that this stops.
    ShareFolder(dir.path());
    for (const auto& [name, bytes] : skipped)
        ShareFile(dir.path() + "/" + name, false);
    ShareFile(fixMe, true);

    // The lambda tells of a failure by returning its text, empty for success, and the EXPECT_EQ
    // after the call judges that text.
    const std::string failure = RunUnprivileged([&]() -> std::string {
        dlg.SendCommand(IDC_CORRECT);
        // Only the last box is fixed, as a passed-over file may bring up a box of its own before
        // it.
        if (ui.boxes.empty() || !(ui.boxes.back() == Box("Finish Correcting!")))
            return "no Finish Correcting!";
        // An error icon is accepted only under the JPEG library's caption, which the file that is
        // no JPEG can cause. A refused write would show its error under another caption and fail
        // here.
        for (const RecordedBox& box : ui.boxes)
            if (box.flags & MB_ICONERROR && box.caption != "JPEG Fatal Error")
                return "error: " + box.text;
        return "";
    });
    EXPECT_EQ(failure, "");
    for (const auto& [name, bytes] : skipped)
        EXPECT_EQ(ReadFileBytes(dir.path() + "/" + name), bytes) << name;
    EXPECT_EQ(ReadFileBytes(fixMe), MakeExifJpeg(30, 20, 30, 20));
}

TEST_F(Correct, AnUnwritableFileStopsTheRunThere)
{
    std::vector<std::string> paths;
    std::vector<Bytes> originals;
    for (int i = 1; i <= 5; ++i) {
        // Each frame has its own width, 41 to 45, so no file can pass for another. The loops below
        // count from 0, hence their 41 + i.
        originals.push_back(MakeExifJpeg(40 + i, 30, 1, 1));
        paths.push_back(List("f" + std::to_string(i) + ".jpg", originals.back()));
    }
    ShareFolder(dir.path());
    // Only the third file, index 2, is closed to writing.
    for (int i = 0; i < 5; ++i)
        ShareFile(paths[static_cast<std::size_t>(i)], i != 2);

    const std::string failure = RunUnprivileged([&]() -> std::string {
        dlg.SendCommand(IDC_CORRECT);
        // The whole list of boxes is compared, so a "Finish Correcting!" after the error would
        // fail as well.
        const std::vector<RecordedBox> want = {
            Box("存取 " + paths[2] + " 遭受拒絕.", MB_OK | MB_ICONERROR)};
        if (!(ui.boxes == want))
            return "boxes: " + (ui.boxes.empty() ? "none" : ui.boxes[0].text);
        // The marks, here where the run was: each file after the error was
        // finished whole by a worker already under way and marked so, or
        // never started.
        for (int i = 0; i < 5; ++i) {
            const Bytes now = ReadFileBytes(paths[static_cast<std::size_t>(i)]);
            const std::string mark = dlg.m_lstFiles.GetItemMark(i);
            const bool corrected = now == MakeExifJpeg(41 + i, 30, 41 + i, 30);
            const char* want = i < 2 ? "+" : i == 2 ? "X" : corrected ? "+" : "";
            if (mark != want)
                return "file " + std::to_string(i) + " marked '" + mark + "'";
        }
        return "";
    });
    EXPECT_EQ(failure, "");
    for (int i = 0; i < 5; ++i) {
        const Bytes now = ReadFileBytes(paths[static_cast<std::size_t>(i)]);
        // Corrected means: exactly the file that was right from the start.
        const Bytes corrected = MakeExifJpeg(41 + i, 30, 41 + i, 30);
        // A file after the failing one may be in either state, but must equal one of them
        // entirely: bytes that are not the corrected file are compared with the original, so a
        // half-written file fails.
        const bool wantCorrected = i < 2 || (i > 2 && now == corrected);
        EXPECT_EQ(now, wantCorrected ? corrected : originals[static_cast<std::size_t>(i)]) << i;
    }
}

TEST_F(Correct, LockedFileAndEmptyList)
{
    // An empty list is no error: the run ends with the same box as a full one.
    dlg.SendCommand(IDC_CORRECT);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("Finish Correcting!")});

    const Bytes original = MakeExifJpeg(50, 40, 1, 1);
    const std::string path = List("locked.jpg", original);
    // Holds the file open until the end of the test, so the run meets a sharing conflict. Were the
    // hold to fail, the file would simply be corrected, so the test stops there.
    const HeldOpen other(path);
    ASSERT_TRUE(other.ok());
    dlg.SendCommand(IDC_CORRECT);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(
                               "當存取 " + path + " 時發生分享違反(Sharing Violation).",
                               MB_OK | MB_ICONERROR)});
    EXPECT_EQ(ReadFileBytes(path), original);
}

TEST(PutBigEndian32, StoresOnlyFourBytes)
{
    // Any length but 4, shorter, longer or negative, must leave the buffer as it was, so all four
    // nines have to survive.
    for (std::int32_t length : {0, 2, 3, 5, -4}) {
        unsigned char buffer[4] = {9, 9, 9, 9};
        CExifToolDlg::PutBigEndian32(0x01020304, buffer, length);
        EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{9, 9, 9, 9})) << length;
    }
    unsigned char buffer[4] = {};
    // -2 is FFFFFFFE in two's complement, stored with its highest byte first.
    CExifToolDlg::PutBigEndian32(-2, buffer, 4);
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));
}

