// The frame-size probe: sizes it reads, and the boxes (owner, text, caption,
// flags, order) it shows for what libjpeg reports.
#include "jpeg/JpegProbe.h"
#include "support/JpegMaker.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

platform::WindowHandle const kMain = reinterpret_cast<platform::WindowHandle>(0x1234);

struct Probe {
    int result;
    std::int32_t width, height;
    std::vector<RecordedBox> boxes;
};

// Probes bytes through a real stream, starting from sizes 77 x 88.
Probe ProbeBytes(const Bytes& bytes)
{
    RecordingUi ui;
    ui.activeWindow = kMain;
    FILE* f = std::tmpfile();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    Probe p{0, 77, 88, {}};
    p.result = ProbeJpegSize(f, &p.width, &p.height);
    std::fclose(f);
    p.boxes = ui.boxes;
    return p;
}

RecordedBox Warning(const std::string& text) { return {kMain, text, "JPEG Error", MB_OK}; }
RecordedBox Fatal(const std::string& text)
{
    return {nullptr, text, "JPEG Fatal Error", MB_OK | MB_ICONERROR};
}
const RecordedBox kSetjmp{nullptr, "Setjmp error!", "Error", MB_OK};

// Offset just past the segment that starts with marker FF <code>.
std::size_t SegmentEnd(const Bytes& jpeg, std::uint8_t code)
{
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
        EXPECT_TRUE(p.boxes.empty()) << c.name;
    }
}

TEST(JpegProbe, BoxesForBadData)
{
    const Bytes jpeg = MakeExifJpeg(40, 30, 40, 30);
    const std::size_t app1End = SegmentEnd(jpeg, 0xE1);
    const std::size_t sofEnd = SegmentEnd(jpeg, 0xC0);

    Bytes tooWide = MakeJpeg(65500, 1);
    const std::size_t sof = SegmentEnd(tooWide, 0xC0) - 13;  // grey SOF0: 11 bytes after the marker
    ASSERT_EQ(tooWide[sof], 0xFF);
    ASSERT_EQ(tooWide[sof + 1], 0xC0);
    ASSERT_EQ(tooWide[sof + 7], 0xFF);
    ASSERT_EQ(tooWide[sof + 8], 0xDC);
    tooWide[sof + 8] = 0xDD;  // width 65500 becomes 65501

    Bytes tablesOnly = Cut(jpeg, SegmentEnd(jpeg, 0xDB));
    tablesOnly.insert(tablesOnly.end(), {0xFF, 0xD9});

    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<RecordedBox> boxes;
    } cases[] = {
        {"empty file", {}, {Fatal("Empty input file"), kSetjmp}},
        {"PNG", {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A},
         {Fatal("Not a JPEG file: starts with 0x89 0x50"), kSetjmp}},
        {"one byte", {0xFF},
         {Warning("Premature end of JPEG file"), Fatal("Not a JPEG file: starts with 0xff 0xff"),
          kSetjmp}},
        {"cut after the frame header", Cut(jpeg, sofEnd),
         {Warning("Premature end of JPEG file"),
          Fatal("Invalid JPEG file structure: missing SOS marker"), kSetjmp}},
        {"cut inside the Exif segment", Cut(jpeg, app1End - 20),
         {Warning("Premature end of JPEG file"), Fatal("JPEG datastream contains no image"),
          kSetjmp}},
        {"tables only", tablesOnly, {Fatal("JPEG datastream contains no image"), kSetjmp}},
        {"frame one sample too wide", tooWide,
         {Fatal("Maximum supported image dimension is 65500 pixels"), kSetjmp}},
    };
    for (const Case& c : cases) {
        const Probe p = ProbeBytes(c.bytes);
        EXPECT_EQ(p.result, 0) << c.name;
        EXPECT_EQ(p.width, 77) << c.name;  // untouched
        EXPECT_EQ(p.height, 88) << c.name;
        EXPECT_EQ(p.boxes, c.boxes) << c.name;
    }
}

TEST(JpegProbe, WarningsShowOnceAndTheReadGoesOn)
{
    // Stray bytes before two markers: only the first is shown.
    Bytes stray = MakeJpeg(24, 16);
    const std::size_t dqt = SegmentEnd(stray, 0xDB);
    stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(dqt), {0x01, 0x02, 0x03});
    const std::size_t sof = SegmentEnd(stray, 0xC0);
    stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(sof), {0x05, 0x06});

    // JFIF major version 3.
    JpegOptions jfif;
    jfif.jfif = true;
    Bytes future = MakeJpeg(24, 16, {}, jfif);
    ASSERT_EQ(future[6], 'J');
    future[11] = 3;
    future[12] = 1;

    struct Case {
        const char* name;
        Bytes bytes;
        RecordedBox box;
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
            EXPECT_EQ(p.boxes, std::vector<RecordedBox>{c.box}) << c.name;
        }
    }
}
