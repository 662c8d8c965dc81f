// Exif blocks that do not start the file: other JPEG segments before them,
// and the walk's stopping rules. Each file runs through Check and the
// correction as the buttons run them and is compared whole afterwards.
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/HostileFiles.h"
#include "support/JpegMaker.h"

namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The Exif block says 640 x 480; the frame is 16 x 8.
Bytes ExifSegment(bool big) { return Segment(0xE1, ExifPayload(DimensionsTiff(big, 640, 480))); }
const Bytes kJfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
const Bytes kXmp = Segment(0xE1, Text(std::string("http://ns.adobe.com/xap/1.0/") + '\0' + "<x:xmpmeta/>"));
const Bytes kComment = Segment(0xFE, Text("made by hand"));

Bytes Plain() { return MakeJpeg(kHostileWidth, kHostileHeight); }
Bytes Ahead(const Bytes& head) { return InsertAfterSoi(Plain(), head); }

Bytes WithoutSoi(Bytes file)
{
    file[0] = 0x00;
    file[1] = 0x00;
    return file;
}

// The file as the correction leaves it: 16 and 8 in the fields of the
// TIFF block after the first "Exif\0\0".
Bytes Corrected(Bytes file, bool big)
{
    const std::size_t t = TiffOffset(file);
    Patch(file, t + 48, kHostileWidth, 4, big);
    Patch(file, t + 60, kHostileHeight, 4, big);
    return file;
}

std::string ExifLine(int w, int h)
{
    return "Exif Info Width: " + std::to_string(w) + ", Height: " + std::to_string(h) + " \r\n";
}

}  // namespace

using SegmentWalk = DialogTest;

TEST_F(SegmentWalk, FindsExifAfterOtherSegmentsAndStopsWhereTheHeaderEnds)
{
    struct Case {
        const char* name;
        Bytes file;
        bool found;      // Check shows 640 x 480 rather than 0 x 0
        bool corrected;  // else the file is left as it was
        bool big = true;
    } cases[] = {
        {"JFIF then Exif, MM", JfifFirstExifJpeg(true), true, true},
        {"JFIF then Exif, II", JfifFirstExifJpeg(false), true, true, false},
        {"XMP first", Ahead(Join({kXmp, ExifSegment(true)})), true, true},
        {"comment and JFIF first", Ahead(Join({kComment, kJfif, ExifSegment(false)})), true, true, false},
        {"fill bytes before markers", Ahead(Join({{0xFF, 0xFF}, kJfif, {0xFF}, ExifSegment(true)})), true,
         true},
        {"TEM stands alone", Ahead(Join({{0xFF, 0x01}, ExifSegment(true)})), true, true},
        {"APP1 Exif without its two zero bytes is passed over",
         Ahead(Join({kJfif, Segment(0xE1, Text("Exif\1\1MM")), ExifSegment(true)})), true, true},
        // A block at file offset 6 is read as it always was, good or not.
        {"first segment says Exif without its zero bytes",
         Ahead(Join({Segment(0xE1, Text("Exif\1\1MM")), ExifSegment(true)})), false, false},
        {"JFIF without Exif", Ahead(kJfif), false, false},
        {"no SOI", WithoutSoi(Ahead(Join({kJfif, ExifSegment(true)}))), false, false},
        {"comment of length 0", Ahead(Join({Segment(0xFE, {}, 0), ExifSegment(true)})), false, false},
        {"comment of length 1", Ahead(Join({Segment(0xFE, {}, 1), ExifSegment(true)})), false, false},
        {"comment length past the end", Ahead(Join({Segment(0xFE, Text("x"), 0xFFF0), ExifSegment(true)})),
         false, false},
        // Only the bytes up to the TIFF header must be there: the block is read
        // to the end of the file as before, and the frame is lost in it.
        {"Exif segment length past the end",
         Ahead(Join({kJfif, Segment(0xE1, ExifPayload(DimensionsTiff(true, 640, 480)), 0xFFF0)})), true,
         false},
        {"a byte that is no marker", Ahead(Join({{0xFF, 0x00}, ExifSegment(true)})), false, false},
        {"Exif after the scan", Join({Ahead(kJfif), ExifSegment(true)}), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_lstFiles.ResetContent();
        const std::string path = List("a.jpg", c.file);

        dlg.m_lstFiles.SetCurSel(0);
        dlg.SendCommand(IDC_CHECK);
        std::vector<RecordedBox> boxes = TakeBoxes();
        ASSERT_FALSE(boxes.empty());
        const std::string report = boxes.back().text;
        EXPECT_EQ(report.substr(0, report.find('\n') + 1), c.found ? ExifLine(640, 480) : ExifLine(0, 0));
        EXPECT_EQ(ReadFileBytes(path), c.file);

        dlg.SendCommand(IDC_CORRECT);
        boxes = TakeBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back(), Box("Finish Correcting!"));
        EXPECT_EQ(ReadFileBytes(path), c.corrected ? Corrected(c.file, c.big) : c.file);
        if (c.corrected) {
            dlg.SendCommand(IDC_CHECK);
            EXPECT_EQ(TakeBoxes().back(), Box(ExifLine(16, 8) + "Image Info Width: 16, Height: 8"));
        }
    }
}
