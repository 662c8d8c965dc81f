// The frame-size probe: the sizes it reads and the library's messages (kind,
// text, order), through the image's blocks exactly as through the library's
// own stdio source.
#include "exif/ExifImage.h"
#include "jpeg/JpegProbe.h"
#include "support/JpegMaker.h"

#include <gtest/gtest.h>

#include <cstdio>

// Checks what the JPEG probe reports for whole, damaged and slightly irregular files built in
// memory. ProbeBytes runs each file down two paths, the image's blocks and a stdio stream, and
// expects the same result, size and message list from both, so one expectation in a test covers
// the two readers. Broken input is made by finding a segment with SegmentEnd and then cutting,
// patching or inserting bytes there. PrintTo lets googletest show messages readably when a
// comparison fails.
void PrintTo(const JpegMessage& m, std::ostream* os)
{
    *os << (m.kind == JpegMessage::Warning ? "warning " : "fatal ") << '"' << m.text << '"';
}

namespace {

struct Probe {
    int result;
    std::int32_t width, height;
    std::vector<JpegMessage> messages;
};

// Probes bytes through the image (small blocks, so that segments cross
// them), and through a real stream with the library's source, starting from
// sizes 77 x 88; both must give the same.
Probe ProbeBytes(const Bytes& bytes)
{
    // No frame in these tests is 77 wide or 88 high, so a size the probe did not write shows up as
    // exactly these numbers in the caller's checks.
    Probe viaImage{0, 77, 88, {}};
    {
        const CExifImage image(std::vector<unsigned char>(bytes.begin(), bytes.end()), 64, 2);
        viaImage.result = ProbeJpegSize(image, &viaImage.width, &viaImage.height, viaImage.messages);
    }
    Probe viaStream{0, 77, 88, {}};
    FILE* f = std::tmpfile();
    // An empty vector's data() may be null, which fwrite must not be given; the empty case just
    // leaves the stream without bytes.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    // A stream must be repositioned between writing and reading, and the probe has to start at the
    // first byte.
    std::rewind(f);
    viaStream.result = ProbeJpegSize(f, &viaStream.width, &viaStream.height, viaStream.messages);
    std::fclose(f);

    EXPECT_EQ(viaImage.result, viaStream.result);
    EXPECT_EQ(viaImage.width, viaStream.width);
    EXPECT_EQ(viaImage.height, viaStream.height);
    EXPECT_EQ(viaImage.messages, viaStream.messages);
    return viaImage;
}

JpegMessage Warning(const std::string& text) { return {JpegMessage::Warning, text}; }
JpegMessage Fatal(const std::string& text) { return {JpegMessage::Fatal, text}; }

// Offset just past the segment that starts with marker FF <code>.
std::size_t SegmentEnd(const Bytes& jpeg, std::uint8_t code)
{
    // Starts at 2 to step over the SOI marker, and the bound keeps both length bytes inside the
    // data. Every position is tried instead of hopping between segments, so the first FF <code>
    // pair counts, even one inside a payload. The big-endian length includes its own two bytes but
    // not the marker: a marker at 20 with length 11 ends at 20 + 2 + 11 = 33.
    for (std::size_t i = 2; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code)
            return i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
    ADD_FAILURE() << "no marker " << int(code);
    return jpeg.size();
}

Bytes Cut(Bytes b, std::size_t n)
{
    b.resize(n);
    return b;
}

}  // namespace

TEST(JpegProbe, ReadsTheFrameSize)
{
    const Bytes thumbnail = MakeJpeg(16, 12);
    Bytes exifWithThumb = ExifPayload(DimensionsTiff(true, 1, 1));
    // The payload now holds 1 x 1 in its tags and a second frame header, 16 x 12, in the
    // thumbnail; the probe must report neither.
    exifWithThumb.insert(exifWithThumb.end(), thumbnail.begin(), thumbnail.end());
    JpegOptions progressive;
    progressive.progressive = true;
    progressive.components = 3;

    struct Case {
        const char* name;
        Bytes jpeg;
        std::int32_t width, height;
    } cases[] = {
        {"Exif with a thumbnail", MakeJpeg(64, 48, exifWithThumb), 64, 48},
        {"progressive colour", MakeJpeg(33, 17, {}, progressive), 33, 17},
        {"no JFIF, no Exif", MakeJpeg(8, 300), 8, 300},
        {"widest frame", MakeJpeg(65500, 1), 65500, 1},
    };
    for (const Case& c : cases) {
        const Probe p = ProbeBytes(c.jpeg);
        EXPECT_EQ(p.result, 1) << c.name;
        EXPECT_EQ(p.width, c.width) << c.name;
        EXPECT_EQ(p.height, c.height) << c.name;
        EXPECT_TRUE(p.messages.empty()) << c.name;
    }
}

TEST(JpegProbe, MessagesForBadData)
{
    const Bytes jpeg = MakeExifJpeg(40, 30, 40, 30);
    const std::size_t app1End = SegmentEnd(jpeg, 0xE1);
    const std::size_t sofEnd = SegmentEnd(jpeg, 0xC0);

    Bytes tooWide = MakeJpeg(65500, 1);
    const std::size_t sof = SegmentEnd(tooWide, 0xC0) - 13;  // grey SOF0: 11 bytes after the marker
    ASSERT_EQ(tooWide[sof], 0xFF);
    ASSERT_EQ(tooWide[sof + 1], 0xC0);
    // Width follows marker (2), length (2), precision (1) and height (2), so it sits at offsets 7
    // and 8. 65500 is 0xFFDC; raising the low byte alone gives 0xFFDD.
    ASSERT_EQ(tooWide[sof + 7], 0xFF);
    ASSERT_EQ(tooWide[sof + 8], 0xDC);
    tooWide[sof + 8] = 0xDD;  // width 65500 becomes 65501

    Bytes tablesOnly = Cut(jpeg, SegmentEnd(jpeg, 0xDB));
    tablesOnly.insert(tablesOnly.end(), {0xFF, 0xD9});

    // When input runs out, libjpeg's stdio source warns and supplies an end marker, FF D9. So the
    // one-byte file seems to start with FF FF, its own byte and the first of that marker, and the
    // cut files seem to end there: after the frame header no scan has come, inside the Exif
    // segment no frame has.
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<JpegMessage> messages;
    } cases[] = {
        {"empty file", {}, {Fatal("Empty input file")}},
        {"PNG", {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A},
         {Fatal("Not a JPEG file: starts with 0x89 0x50")}},
        {"one byte", {0xFF},
         {Warning("Premature end of JPEG file"), Fatal("Not a JPEG file: starts with 0xff 0xff")}},
        {"cut after the frame header", Cut(jpeg, sofEnd),
         {Warning("Premature end of JPEG file"),
          Fatal("Invalid JPEG file structure: missing SOS marker")}},
        {"cut inside the Exif segment", Cut(jpeg, app1End - 20),
         {Warning("Premature end of JPEG file"), Fatal("JPEG datastream contains no image")}},
        {"tables only", tablesOnly, {Fatal("JPEG datastream contains no image")}},
        {"frame one sample too wide", tooWide,
         {Fatal("Maximum supported image dimension is 65500 pixels")}},
    };
    for (const Case& c : cases) {
        const Probe p = ProbeBytes(c.bytes);
        EXPECT_EQ(p.result, 0) << c.name;
        EXPECT_EQ(p.width, 77) << c.name;  // untouched
        EXPECT_EQ(p.height, 88) << c.name;
        EXPECT_EQ(p.messages, c.messages) << c.name;
    }
}

TEST(JpegProbe, OneWarningAndTheReadGoesOn)
{
    // Stray bytes before two markers: only the first is reported.
    Bytes stray = MakeJpeg(24, 16);
    const std::size_t dqt = SegmentEnd(stray, 0xDB);
    stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(dqt), {0x01, 0x02, 0x03});
    // Searched only now, because the three bytes inserted above have moved the frame header.
    const std::size_t sof = SegmentEnd(stray, 0xC0);
    stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(sof), {0x05, 0x06});

    // JFIF major version 3.
    JpegOptions jfif;
    jfif.jfif = true;
    Bytes future = MakeJpeg(24, 16, {}, jfif);
    // SOI, the APP0 marker and its length take two bytes each, so the identifier starts at 6.
    // "JFIF" and its zero fill 6 to 10, which puts the major version at 11 and the minor at 12.
    ASSERT_EQ(future[6], 'J');
    future[11] = 3;
    future[12] = 1;

    struct Case {
        const char* name;
        Bytes bytes;
        JpegMessage message;
    } cases[] = {
        {"stray bytes", stray, Warning("Corrupt JPEG data: 3 extraneous bytes before marker 0xc0")},
        {"JFIF 3.01", future, Warning("Warning: unknown JFIF revision number 3.01")},
    };
    for (const Case& c : cases) {
        // Twice in a row: the warning count does not carry over.
        for (int round = 0; round < 2; ++round) {
            const Probe p = ProbeBytes(c.bytes);
            EXPECT_EQ(p.result, 1) << c.name;
            EXPECT_EQ(p.width, 24) << c.name;
            EXPECT_EQ(p.height, 16) << c.name;
            EXPECT_EQ(p.messages, std::vector<JpegMessage>{c.message}) << c.name;
        }
    }
}
