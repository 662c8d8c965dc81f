// The read path over layouts of the sizes real files have: segments of many
// kilobytes before the Exif block, segments and entries split by a 4 KiB
// block boundary, the frame header far beyond the first block, and values
// far apart. Each file runs through Check and the correction as the buttons
// run them and is compared whole afterwards.
#include "commands/CurrentFile.h"
#include "exif/ExifImage.h"
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/HostileFiles.h"
#include "support/JpegMaker.h"
#include "support/RealLayouts.h"

namespace {

constexpr std::size_t kBlock = 4096;

// A 16 x 8 JPEG with lead segments after SOI and then the Exif block, which
// says 640 x 480; the file offsets of its two value fields.
struct Layout {
    Bytes file;
    std::size_t widthAt = 0;
    std::size_t heightAt = 0;
    bool big = true;
};

Layout Build(const Bytes& lead, const ExifBlock& exif, bool big, const Bytes& after = {})
{
    const Bytes segments = Join({lead, Segment(0xE1, ExifPayload(exif.tiff)), after});
    const std::size_t tiffAt = 2 + lead.size() + 4 + 6;
    return {InsertAfterSoi(MakeJpeg(kHostileWidth, kHostileHeight), segments), tiffAt + exif.widthField,
            tiffAt + exif.heightField, big};
}

Layout Camera(const Bytes& lead, bool big, const Bytes& after = {})
{
    return Build(lead, CameraExif(big, 640, 480, 20000), big, after);
}

// The Exif IFD placed so that file offset `boundary` falls `into` bytes into
// the part of it that starts `part` bytes in: 0 its count, 2 the width's
// entry, 10 its value field, 14 the height's entry, 22 its value field.
Layout Straddling(std::size_t boundary, std::size_t part, std::size_t into, bool big)
{
    const std::size_t tiffAt = 12;  // the Exif block right after SOI
    return Build({}, PlacedExif(big, 640, 480, boundary - tiffAt - part - into), big);
}

std::string Report(int w, int h, int fw, int fh)
{
    return "Exif Info Width: " + std::to_string(w) + ", Height: " + std::to_string(h) +
           " \r\nImage Info Width: " + std::to_string(fw) + ", Height: " + std::to_string(fh);
}

class RealLayout : public DialogTest {
protected:
    // Check reports both sizes and leaves the file alone; the correction
    // writes 16 and 8 into the two value fields and nothing else; Check then
    // finds them equal.
    void ExpectFound(const Layout& layout)
    {
        dlg.m_lstFiles.ResetContent();
        const std::string path = List("a.jpg", layout.file);
        dlg.m_lstFiles.SetCurSel(0);
        dlg.SendCommand(IDC_CHECK);
        EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(Report(640, 480, 16, 8))});
        EXPECT_EQ(ReadFileBytes(path), layout.file);

        dlg.SendCommand(IDC_CORRECT);
        EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("Finish Correcting!")});
        Bytes corrected = layout.file;
        Patch(corrected, layout.widthAt, kHostileWidth, 4, layout.big);
        Patch(corrected, layout.heightAt, kHostileHeight, 4, layout.big);
        EXPECT_EQ(ReadFileBytes(path), corrected);

        dlg.SendCommand(IDC_CHECK);
        EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(Report(16, 8, 16, 8))});
    }
};

}  // namespace

TEST_F(RealLayout, LargeSegmentsBeforeTheExifBlockAndTheFrame)
{
    const struct Case {
        const char* name;
        Layout layout;
        std::size_t exifPast;  // the Exif block starts beyond this file offset
    } cases[] = {
        {"XMP of 6 KB and ICC of 3 KB before the Exif block, MM",
         Camera(Join({XmpSegment(6000), IccSegments(3144)}), true), 9000},
        {"the same, II", Camera(Join({XmpSegment(6000), IccSegments(3144)}), false), 9000},
        {"a camera's block, the frame 25 KB on behind maker note and thumbnail", Camera({}, true), 0},
        {"ICC of 100 KB in two segments first: the Exif block and frame past 16 blocks",
         Camera(IccSegments(100000), false), 100000},
        {"XMP and ICC after the Exif block: the frame past 16 blocks",
         Camera({}, true, Join({XmpSegment(12000), IccSegments(60000)})), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.layout.widthAt, c.exifPast);
        ExpectFound(c.layout);
    }
}

TEST_F(RealLayout, BlockBoundaryInsideASegmentHeaderOrAnExifEntry)
{
    // An Exif segment whose first `before` bytes lie in the first block.
    const auto exifSegmentAcross = [](std::size_t before, bool big) {
        return Build(CommentOfSize(kBlock - before - 2), PlacedExif(big, 640, 480, 26), big);
    };
    const struct Case {
        const char* name;
        Layout layout;
    } cases[] = {
        {"between FF and the APP1 code", exifSegmentAcross(1, true)},
        {"between the code and the length", exifSegmentAcross(2, false)},
        {"inside the length", exifSegmentAcross(3, true)},
        {"inside \"Exif\"", exifSegmentAcross(6, false)},
        {"inside the byte-order mark", exifSegmentAcross(11, true)},
        {"inside the Exif IFD's count", Straddling(kBlock, 0, 1, true)},
        {"inside the width's tag", Straddling(kBlock, 2, 1, false)},
        {"inside the width's value field: two writes", Straddling(kBlock, 10, 2, true)},
        {"between the two entries: two writes", Straddling(kBlock, 14, 0, false)},
        {"inside the height's value field: two writes", Straddling(kBlock, 22, 3, true)},
        {"the same at the second boundary", Straddling(2 * kBlock, 22, 1, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFound(c.layout);
    }
}

TEST_F(RealLayout, ValuesFarApartAreBothWritten)
{
    // PixelXDimension in IFD0 and PixelYDimension in an Exif IFD `gap` bytes
    // on: two writes, each found in its own block.
    for (const std::uint32_t gap : {5000u, 60000u}) {
        SCOPED_TRACE(gap);
        const std::uint32_t exifIfd = 8 + 2 + 2 * 12 + 4 + gap;
        ByteWriter w(false);
        w.str("II").u16(42).u32(8).u16(2);
        PutEntry(w, {0xA002, kLong, 1, 640});
        PutEntry(w, {0x8769, kLong, 1, exifIfd});
        w.u32(0).fill(gap);
        w.u16(1);
        PutEntry(w, {0xA003, kLong, 1, 480});
        w.u32(0);
        ExpectFound(Build({}, {w.bytes(), 18, exifIfd + 10}, false));
    }
}

TEST_F(RealLayout, ACameraFileIsMeasuredWithOneRead)
{
    // Its Exif block and frame header lie in the first 64 KiB: one read
    // serves the probe and the lookup, a round trip on a share. A frame
    // header beyond them costs one more, for its own block; the segments
    // skipped on the way cost none.
    const struct Case {
        const char* name;
        Layout layout;
        std::uint64_t reads;
    } cases[] = {
        {"a camera's block, the frame 29 KB on", Camera({}, true), 1},
        {"XMP and ICC after the Exif block, the frame 100 KB on",
         Camera({}, true, Join({XmpSegment(12000), IccSegments(60000)})), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_lstFiles.ResetContent();
        List("a.jpg", c.layout.file);
        dlg.m_lstFiles.SetCurSel(0);
        dlg.SendCommand(IDC_CHECK);
        EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(Report(640, 480, 16, 8))});
        ASSERT_TRUE(g_pExifImage);
        EXPECT_EQ(g_pExifImage->Reads(), c.reads);
    }
}
