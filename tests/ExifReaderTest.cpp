// The image that fetches a file's bytes as reads touch them, and the field
// and entry readers and the signature test over it.
#include "app/ExifToolDlg.h"
#include "commands/CurrentFile.h"
#include "exif/ExifImage.h"
#include "exif/ExifSegments.h"
#include "support/TempDir.h"
#include "support/TiffBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>


namespace {

// The image bytes as a file's, after an APP1 segment head.
void SetImage(const Bytes& bytes) { g_pExifImage = std::make_unique<CExifImage>(App1File(bytes)); }

}  // namespace

TEST(ExifReader, ReadsFieldsInEitherOrder)
{
    // The first two bytes are 0x0640 = 1600 or, reversed, 0x4006 = 16390. The last four give 1600
    // or 0x40060000 = 1074135040.
    SetImage({0x06, 0x40, 0x00, 0x00, 0x06, 0x40});
    struct Case {
        int at;
        unsigned n;
        BOOL big;
        std::uint32_t want;
    } cases[] = {
        {0, 2, TRUE, 1600}, {0, 2, FALSE, 16390}, {2, 4, TRUE, 1600}, {2, 4, FALSE, 1074135040},
    };
    for (const Case& c : cases) {
        int cursor = c.at;
        std::uint32_t v = 0;
        EXPECT_EQ(CExifToolDlg::ReadValue(cursor, v, c.n, c.big), 1);
        EXPECT_EQ(v, c.want) << c.at << " " << c.n << " " << c.big;
        // The cursor is passed by reference and moves by the bytes read, which lets calls follow
        // one another through an entry.
        EXPECT_EQ(cursor, c.at + static_cast<int>(c.n));
    }
}

TEST(ExifReader, ReadPastTheEndTouchesNothing)
{
    SetImage({0x01, 0x02, 0x03});
    // Two bytes are asked of three, so starts 0 and 1 fit. Start 2 has one byte left, and that
    // half value must not be delivered.
    for (int at : {-1, 2, 3, 100}) {
        int cursor = at;
        std::uint32_t v = 0xDEADBEEF;
        EXPECT_EQ(CExifToolDlg::ReadValue(cursor, v, 2, TRUE), 0) << at;
        EXPECT_EQ(cursor, at);
        EXPECT_EQ(v, 0xDEADBEEFu);
    }
    // The last start that fits, 1 + 2 = 3, guards against a bound that is one too strict.
    int cursor = 1;
    std::uint16_t w = 0;
    EXPECT_EQ(CExifToolDlg::ReadValue(cursor, w, 2, TRUE), 1);
    EXPECT_EQ(w, 0x0203);
}

TEST(ExifReader, DecodesEntries)
{
    struct Case {
        const char* name;
        Bytes bytes;
        BOOL big;
        IfdEntry want;
    } cases[] = {
        {"short MM", {0xA0, 0x02, 0x00, 0x03, 0, 0, 0, 1, 0x06, 0x40, 0x12, 0x34}, TRUE,
         {0xA002, 3, 1, 1600}},
        {"long MM", {0xA0, 0x02, 0x00, 0x04, 0, 0, 0, 1, 0x00, 0x00, 0x06, 0x40}, TRUE,
         {0xA002, 4, 1, 1600}},
        {"short II", {0x02, 0xA0, 0x03, 0x00, 1, 0, 0, 0, 0x40, 0x06, 0x00, 0x00}, FALSE,
         {0xA002, 3, 1, 1600}},
        {"sshort reads four bytes", {0xA0, 0x03, 0x00, 0x08, 0, 0, 0, 1, 0x06, 0x40, 0x00, 0x01},
         TRUE, {0xA003, 8, 1, 0x06400001}},
    };
    for (const Case& c : cases) {
        SetImage(c.bytes);
        int cursor = 0;
        IfdEntry e{};
        EXPECT_EQ(CExifToolDlg::ReadIfdEntry(cursor, e, c.big), 1) << c.name;
        // An entry is 12 bytes whatever its type: tag 2, type 2, count 4, value 4. A short must
        // step over its unused half too, or the next entry would be read from the wrong place.
        EXPECT_EQ(cursor, 12) << c.name;
        EXPECT_EQ(e.wTag, c.want.wTag) << c.name;
        EXPECT_EQ(e.wType, c.want.wType) << c.name;
        EXPECT_EQ(e.dwCount, c.want.dwCount) << c.name;
        EXPECT_EQ(e.dwValue, c.want.dwValue) << c.name;
    }
}

TEST(ExifReader, EntryCutShortIsNotDecoded)
{
    // Eleven bytes hold a full tag, type and count but not the value. The entry must be all or
    // nothing, so the cursor goes back to 0 and the tag keeps its old 1.
    SetImage({0xA0, 0x02, 0x00, 0x04, 0, 0, 0, 1, 0x00, 0x00, 0x06});
    int cursor = 0;
    IfdEntry e{1, 2, 3, 4};
    EXPECT_EQ(CExifToolDlg::ReadIfdEntry(cursor, e, TRUE), 0);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(e.wTag, 1);
    EXPECT_EQ(e.dwValue, 4u);
}

TEST(ExifReader, Signature)
{
    struct Case {
        Bytes head;
        int want;
    } cases[] = {
        {{'E', 'x', 'i', 'f', 0, 0}, 1}, {{'I', 'I', '*', 0}, 1}, {{'M', 'M', 0, '*'}, 1},
        {{'J', 'F', 'I', 'F'}, 0},       {{'e', 'x', 'i', 'f'}, 0}, {{'E', 'x', 'i', 0}, 0},
        {{'E', 'x', 'i'}, 0},            {{'M', 'M'}, 1},           {{'M'}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        SetImage(c.head);
        EXPECT_EQ(HasExifSignature(), c.want) << std::string(c.head.begin(), c.head.end());
    }
    // Having no image at all is a valid state and answers like an empty one.
    g_pExifImage.reset();
    EXPECT_EQ(HasExifSignature(), 0);
}

TEST(ExifImage, HoldsFewBlocksAndKeepsWhatItIsAskedTo)
{
    // 8-byte blocks, at most 2 held besides the kept ones; the image byte at
    // offset i is i & 0xFF (file offset i + 6).
    Bytes file(6 + 200);
    for (std::size_t i = 6; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i - 6);
    CExifImage image(file, 8, 2);
    EXPECT_EQ(image.Size(), 200u);

    std::uint32_t v = 0;
    ASSERT_TRUE(image.Read(9, 4, true, v));  // across a block boundary (file 15/16)
    EXPECT_EQ(v, 0x090A0B0Cu);
    image.Keep(100, 12);  // file 106 to 117: blocks 13 and 14
    // Steps of 3 pass through every 8-byte block in turn, which pushes out all but the kept blocks
    // and the latest ones.
    for (std::int64_t at = 0; at < 200; at += 3)
        ASSERT_TRUE(image.Read(at, 1, true, v) && v == static_cast<std::uint32_t>(at)) << at;
    // Two kept blocks and two others, 8 bytes each, make 32 at most, however many reads came
    // before.
    EXPECT_LE(image.HeldBytes(), (2 + 2) * 8u);
    // A block may be fetched again after it was let go, but the total stays within twice the
    // file's 206 bytes.
    EXPECT_LE(image.FetchedBytes(), 2 * file.size());

    // From here on the image can answer from held blocks alone: offset 20 is in file block 3, long
    // gone, and 199 is in block 25, which the loop read last.
    image.Detach();
    unsigned char kept[12];
    ASSERT_TRUE(image.ReadBytes(100, kept, sizeof kept));
    EXPECT_EQ(kept[0], 100);
    EXPECT_EQ(kept[11], 111);
    EXPECT_FALSE(image.Read(20, 1, true, v));  // let go before the file closed
    EXPECT_TRUE(image.Read(199, 1, true, v));  // the last read stays held
    EXPECT_FALSE(image.Read(200, 1, true, v));
    EXPECT_FALSE(image.Read(-1, 1, true, v));
}

#ifndef _WIN32
// Windows lets nobody cut a file that another handle holds without sharing.
TEST(ExifImage, FileFoundShorterThanItsLengthEndsWhereItEnds)
{
    TempDir dir;
    const std::string path = dir.Write("f.bin", Bytes(20000, 0x11));
    CFile file(path.c_str(), CFile::modeRead);
    CExifImage image(file);
    EXPECT_EQ(image.FileLength(), 20000u);
    // The file shrinks after the image has taken its length, so the reads below must find the new
    // end themselves.
    std::filesystem::resize_file(std::filesystem::u8path(path), 5000);
    std::uint32_t v = 0;
    EXPECT_TRUE(image.Read(4000, 1, true, v));
    EXPECT_FALSE(image.Read(9000, 1, true, v));
    // Image offset 4994 is file offset 5000, the first byte past the new end, and 4993 is the last
    // one that exists.
    EXPECT_FALSE(image.Read(4994, 1, true, v));
    EXPECT_TRUE(image.Read(4993, 1, true, v));
    EXPECT_EQ(image.FileLength(), 5000u);
}
#endif
