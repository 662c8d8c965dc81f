// The dimension lookup: the worked example from file, then its rules as a table
// of small images, then what the load makes of short and odd files.
#include "app/ExifToolDlg.h"
#include "commands/CurrentFile.h"
#include "exif/ExifImage.h"
#include "support/TempDir.h"
#include "support/TiffBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The big-endian worked example, file offsets 0 to 81.
Bytes WorkedExample()
{
    // Offsets in the TIFF part count from the mark at file offset 12: 0x26 is 38, so the string
    // lies at 50, and 0x2C is 44, so the Exif IFD lies at 56.
    return {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x50,                          // SOI, APP1, length
            'E',  'x',  'i',  'f',  0x00, 0x00,                          // 6-11
            0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,              // 12-19
            0x00, 0x02,                                                  // 20-21
            0x01, 0x0F, 0x00, 0x02, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x26,  // 22-33
            0x87, 0x69, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x2C,  // 34-45
            0x00, 0x00, 0x00, 0x00,                                      // 46-49
            'C',  'a',  'n',  'o',  'n',  0x00,                          // 50-55
            0x00, 0x02,                                                  // 56-57
            0xA0, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x06, 0x40,  // 58-69
            0xA0, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x04, 0xB0}; // 70-81
}

// The same file with every multi-byte field reversed and mark II.
Bytes WorkedExampleLittleEndian()
{
    ByteWriter w(false);
    // The segment head goes in as raw bytes because JPEG keeps it big-endian whatever the TIFF
    // mark says; the writer's own order applies from the mark on.
    w.raw({0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x50}).str("Exif").u16(0);
    w.str("II").u16(42).u32(8).u16(2);
    PutEntry(w, {0x010F, 2, 6, 0x26});
    PutEntry(w, {0x8769, kLong, 1, 0x2C});
    w.u32(0).str("Canon").u8(0).u16(2);
    PutEntry(w, {0xA002, kLong, 1, 1600});
    PutEntry(w, {0xA003, kLong, 1, 1200});
    return w.bytes();
}

// What one run over an image leaves behind: both return values, both dimensions, and the image
// offsets just past the entries they came from. An end of 0 stands for no entry found.
struct Lookup {
    int widthResult, heightResult;
    std::int32_t width, height;
    int widthEnd, heightEnd;
};

bool operator==(const Lookup& a, const Lookup& b)
{
    return a.widthResult == b.widthResult && a.heightResult == b.heightResult && a.width == b.width
           && a.height == b.height && a.widthEnd == b.widthEnd && a.heightEnd == b.heightEnd;
}

std::ostream& operator<<(std::ostream& os, const Lookup& l)
{
    return os << "results " << l.widthResult << "/" << l.heightResult << ", values " << l.width
              << "/" << l.height << ", ends " << l.widthEnd << "/" << l.heightEnd;
}

// Runs both lookups over image bytes, from a cleared record.
Lookup LookUp(const Bytes& image)
{
    g_pExifImage = std::make_unique<CExifImage>(App1File(image));
    CExifToolDlg dlg;
    // The entry ends are globals and outlive the dialog, so without this a case that finds nothing
    // could show the ends of the case before.
    g_nWidthEntryEnd = g_nHeightEntryEnd = 0;
    Lookup l{};
    l.widthResult = dlg.FindExifTag(0xA002);
    l.heightResult = dlg.FindExifTag(0xA003);
    l.width = dlg.m_nExifWidth;
    l.height = dlg.m_nExifHeight;
    l.widthEnd = g_nWidthEntryEnd;
    l.heightEnd = g_nHeightEntryEnd;
    return l;
}

// An image that starts "Exif\0\0" then a TIFF header with the given mark, IFD0
// offset 8, and the given IFD0 count and entries. Entry i of IFD0 ends at image
// offset 28 + 12 i. More bytes may follow.
ByteWriter ExifImage(bool big, std::uint16_t count, const std::vector<TiffEntry>& ifd0,
                     const char* mark = nullptr, std::uint32_t ifd0Offset = 8)
{
    ByteWriter w(big);
    // The count is written as given, not taken from the entries, so a case can claim 0, 0x8000 or
    // 0x7FFF entries over the one or two it really holds.
    w.str("Exif").u16(0).str(mark ? mark : (big ? "MM" : "II")).u16(42).u32(ifd0Offset).u16(count);
    for (const TiffEntry& e : ifd0)
        PutEntry(w, e);
    return w;
}

// The Exif tags for pixel width and pixel height, and the IFD0 tag whose value is the offset of
// the Exif IFD.
constexpr std::uint16_t kX = 0xA002, kY = 0xA003, kPtr = 0x8769;

}  // namespace

TEST(ExifLookup, WorkedExampleFromFileInBothOrders)
{
    TempDir dir;
    for (const Bytes& file : {WorkedExample(), WorkedExampleLittleEndian()}) {
        ASSERT_EQ(file.size(), 82u);
        // LoadExifInfo takes no argument: the file to load is named by this global, which must be
        // set before the call.
        std::strcpy(g_szCurrentPath, dir.Write("worked.jpg", file).c_str());
        CExifToolDlg dlg;
        g_nWidthEntryEnd = g_nHeightEntryEnd = 0;
        dlg.LoadExifInfo();
        EXPECT_EQ(dlg.m_nExifWidth, 1600);
        EXPECT_EQ(dlg.m_nExifHeight, 1200);
        // The width entry fills file offsets 58 to 69. The image starts at file offset 6, so the
        // entry ends at 70 - 6 = 64, and the height entry 12 bytes later.
        EXPECT_EQ(g_nWidthEntryEnd, 64);
        EXPECT_EQ(g_nHeightEntryEnd, 76);
        // The value field really lies at file offset position + 2.
        const bool big = file[12] == 'M';
        // 1600 is 0x0640, stored as 00 00 06 40 or 40 06 00 00, so the byte 06 is third in one
        // order and second in the other.
        EXPECT_EQ(file[66 + (big ? 2 : 1)], 0x06);
        EXPECT_EQ(file[78 + (big ? 2 : 1)], 0x04);
        ASSERT_EQ(g_pExifImage->Size(), 76u);
        std::uint32_t first = 0;
        EXPECT_TRUE(g_pExifImage->Read(0, 1, true, first));
        EXPECT_EQ(first, static_cast<std::uint32_t>('E'));
    }
}

TEST(ExifLookup, Rules)
{
    struct Case {
        const char* name;
        Bytes image;
        Lookup want;
    };
    std::vector<Case> cases;

    // Dimensions in the Exif IFD at TIFF offset 26 (image 32): entries end at 46 and 58.
    auto withExif = [](bool big, std::vector<TiffEntry> exif, std::uint16_t type = kLong,
                       const char* mark = nullptr, std::uint32_t ifd0Offset = 8) {
        // The pointer's 26 is the 8 bytes of header, 2 of count, 12 of this one entry and 4 of the
        // next-IFD offset. A second IFD0 entry would move it to 38.
        ByteWriter w = ExifImage(big, 1, {{kPtr, kLong, 1, 26}}, mark, ifd0Offset);
        w.u32(0).u16(static_cast<std::uint16_t>(exif.size()));
        for (TiffEntry& e : exif) {
            // The type is overwritten for the whole list, which is why the lambda takes its
            // entries by value: dims serves several cases and must stay as it is.
            e.type = type;
            PutEntry(w, e);
        }
        return w.bytes();
    };
    const std::vector<TiffEntry> dims = {{kX, kLong, 1, 1600}, {kY, kLong, 1, 1200}};

    cases.push_back({"short entries", withExif(true, dims, kShort), {1, 1, 1600, 1200, 46, 58}});
    // The header names offset 16 while IFD0 still lies at 8. The ends stay 46 and 58, so the walk
    // starts straight after the header.
    cases.push_back({"IFD0 offset field is ignored", withExif(true, dims, kLong, nullptr, 16),
                     {1, 1, 1600, 1200, 46, 58}});
    cases.push_back({"unknown mark reads little-endian", withExif(false, dims, kLong, "XX"),
                     {1, 1, 1600, 1200, 46, 58}});
    {
        // TIFF header at image offset 0: IFD0 count at image 8, entries end at 22 and 34.
        ByteWriter w(true);
        // With no "Exif" and two zeros in front, offsets count from image offset 0: 8 of header, 2
        // of count and 12 of entry make the first end 22.
        w.str("MM").u16(42).u32(8).u16(2);
        PutEntry(w, {kX, kLong, 1, 640});
        PutEntry(w, {kY, kShort, 1, 480});
        cases.push_back({"bare TIFF header, base 0", w.bytes(), {1, 1, 640, 480, 22, 34}});
    }
    // Both results are 1 though nothing is found. The return value follows the signature, not the
    // tag, so callers must look at the values to tell.
    cases.push_back({"no Exif IFD pointer, nothing found",
                     ExifImage(true, 1, {{0x0112, kShort, 1, 1}}).u32(0).bytes(),
                     {1, 1, 0, 0, 0, 0}});
    {
        // Offset 0 counts as no Exif IFD. The width is still taken from the second IFD0 entry,
        // which ends at 28 + 12 = 40.
        ByteWriter w = ExifImage(true, 2, {{kPtr, kLong, 1, 0}, {kX, kLong, 1, 7}});
        cases.push_back({"pointer 0: IFD0 only", w.bytes(), {1, 1, 7, 0, 40, 0}});
    }
    {
        // Width in IFD0 with count 1 wins over the Exif IFD's.
        ByteWriter w = ExifImage(true, 2, {{kPtr, kLong, 1, 38}, {kX, kLong, 1, 111}});
        // The Exif IFD starts at TIFF offset 38, image 44, so its entries end at 58 and 70. The
        // height's 70 shows that it is searched for one tag while the other stops in IFD0.
        w.u32(0).u16(2);
        PutEntry(w, {kX, kLong, 1, 222});
        PutEntry(w, {kY, kLong, 1, 333});
        cases.push_back({"IFD0 match with count 1 ends the search", w.bytes(),
                         {1, 1, 111, 333, 40, 70}});
    }
    {
        // A match with count 0 is provisional: the walk goes on into the Exif IFD, where 222,
        // ending at 58, takes the place of 111.
        ByteWriter w = ExifImage(true, 2, {{kPtr, kLong, 1, 38}, {kX, kLong, 0, 111}});
        w.u32(0).u16(1);
        PutEntry(w, {kX, kLong, 1, 222});
        cases.push_back({"count 0 after the pointer: Exif IFD entry replaces it", w.bytes(),
                         {1, 1, 222, 0, 58, 0}});
    }
    {
        // With no width in the Exif IFD to replace it, the provisional 111 and its end at 40
        // stand.
        ByteWriter w = ExifImage(true, 2, {{kPtr, kLong, 1, 38}, {kX, kLong, 0, 111}});
        w.u32(0).u16(1);
        PutEntry(w, {kY, kLong, 1, 5});
        cases.push_back({"count 0 after the pointer, nothing in the Exif IFD", w.bytes(),
                         {1, 1, 111, 5, 40, 58}});
    }
    {
        // The same two IFD0 entries the other way round change the outcome: the width stays 111
        // from the entry ending at 28, although the Exif IFD holds 222. The height has no IFD0
        // match and is found there as usual.
        ByteWriter w = ExifImage(true, 2, {{kX, kLong, 0, 111}, {kPtr, kLong, 1, 38}});
        w.u32(0).u16(2);
        PutEntry(w, {kX, kLong, 1, 222});
        PutEntry(w, {kY, kLong, 1, 333});
        cases.push_back({"count 0 before the pointer: Exif IFD not searched for it", w.bytes(),
                         {1, 1, 111, 333, 28, 70}});
    }
    {
        // The count is taken as a signed 16-bit number, so 0x8000 is -32768 and the two entries
        // that follow are not looked at.
        ByteWriter w = ExifImage(true, 0x8000, {{kX, kLong, 1, 1}, {kY, kLong, 1, 2}});
        cases.push_back({"negative IFD0 count", w.bytes(), {1, 1, 0, 0, 0, 0}});
    }
    {
        ByteWriter w = ExifImage(true, 0, {{kX, kLong, 1, 1}});
        cases.push_back({"zero IFD0 count", w.bytes(), {1, 1, 0, 0, 0, 0}});
    }
    {
        // The later pointer (to TIFF 52, image 58) counts over the earlier one (38).
        ByteWriter w = ExifImage(true, 2, {{kPtr, kLong, 1, 38}, {kPtr, kLong, 1, 52}});
        w.u32(0).u16(1);
        PutEntry(w, {kX, kLong, 1, 999});
        // This count is at image offset 58: the earlier IFD takes 44 to 57. Its entry runs from 60
        // to 72, the expected end, and 999 would mean that the first pointer was followed.
        w.u16(1);
        PutEntry(w, {kX, kLong, 1, 1600});
        cases.push_back({"two pointers: the later one", w.bytes(), {1, 1, 1600, 0, 72, 0}});
    }
    {
        // As a signed 32-bit number this offset is below zero, and it is treated like a missing
        // Exif IFD.
        ByteWriter w = ExifImage(true, 1, {{kPtr, kLong, 1, 0x80000000u}});
        cases.push_back({"negative Exif IFD offset", w.bytes(), {1, 1, 0, 0, 0, 0}});
    }
    {
        ByteWriter w(true);
        w.str("JFIF").u8(0).u16(0x0101).fill(20);
        cases.push_back({"no signature", w.bytes(), {0, 0, 0, 0, 0, 0}});
    }
    {
        // Exif IFD at TIFF 8 is IFD0 itself: its entries are walked again.
        ByteWriter w = ExifImage(true, 2, {{kPtr, kLong, 1, 8}, {kY, kLong, 0, 4}});
        cases.push_back({"Exif IFD pointing at IFD0", w.bytes(), {1, 1, 0, 4, 0, 40}});
    }
    // The fields hold signed 32-bit values, so large unsigned ones come out negative and are
    // passed on without clamping.
    cases.push_back({"4294967295 is held as -1",
                     withExif(true, {{kX, kLong, 1, 0xFFFFFFFFu}, {kY, kLong, 1, 0x80000000u}}),
                     {1, 1, -1, INT32_MIN, 46, 58}});

    for (const Case& c : cases)
        EXPECT_EQ(LookUp(c.image), c.want) << c.name;
}

TEST(ExifLookup, NothingPastTheImageEnd)
{
    struct Case {
        const char* name;
        Bytes image;
        Lookup want;
    };
    std::vector<Case> cases;
    {
        // IFD0 claims 0x7FFF entries but holds two: those two still count.
        ByteWriter w = ExifImage(true, 0x7FFF, {{kX, kLong, 1, 10}, {kY, kLong, 1, 20}});
        cases.push_back({"IFD0 count past the end", w.bytes(), {1, 1, 10, 20, 28, 40}});
    }
    {
        ByteWriter w = ExifImage(true, 2, {{kY, kLong, 1, 20}, {kX, kLong, 1, 10}});
        Bytes b = w.bytes();
        // The image is now 39 bytes and the width entry needs bytes 28 to 39. It is dropped whole,
        // while the height entry before it still counts.
        b.pop_back();  // the width entry is one byte short
        cases.push_back({"entry cut at the end", b, {1, 1, 0, 20, 0, 28}});
    }
    // Adding the 6 bytes before the TIFF header gives 0x7FFFFFF6, still positive as an int, so
    // this case tests the image's end and not the sign.
    cases.push_back({"Exif IFD past the end",
                     ExifImage(true, 1, {{kPtr, kLong, 1, 0x7FFFFFF0u}}).bytes(),
                     {1, 1, 0, 0, 0, 0}});
    // The pointer is 22, not 26, because no next-IFD offset is written: the claimed count follows
    // the entry directly and is the last thing in the image.
    cases.push_back({"Exif IFD count past the end",
                     ExifImage(true, 1, {{kPtr, kLong, 1, 22}}).u16(0x7FFF).bytes(),
                     {1, 1, 0, 0, 0, 0}});
    cases.push_back({"header only", ExifImage(true, 1, {}).bytes(), {1, 1, 0, 0, 0, 0}});
    cases.push_back({"Exif and the mark only", {'E', 'x', 'i', 'f', 0, 0, 'M', 'M'},
                     {1, 1, 0, 0, 0, 0}});
    cases.push_back({"Exif alone", {'E', 'x', 'i', 'f'}, {1, 1, 0, 0, 0, 0}});
    for (const Case& c : cases)
        EXPECT_EQ(LookUp(c.image), c.want) << c.name;
}

TEST(ExifLookup, LoadOfShortAndOddFiles)
{
    TempDir dir;
    struct Case {
        // The image is what follows the first 6 bytes of the file, and is empty rather than
        // negative in size for shorter files: 7 gives 1, 1000 gives 994.
        std::size_t length;
        std::size_t imageSize;
    } cases[] = {{0, 0}, {1, 0}, {5, 0}, {6, 0}, {7, 1}, {1000, 994}};
    for (const Case& c : cases) {
        Bytes file(c.length);
        for (std::size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<std::uint8_t>(i);
        std::strcpy(g_szCurrentPath, dir.Write("f.bin", file).c_str());
        CExifToolDlg dlg;
        dlg.LoadExifInfo();
        // Even a file of length 0 must leave an image object behind, since the lines below read
        // through the pointer.
        ASSERT_TRUE(g_pExifImage);
        EXPECT_EQ(g_pExifImage->Size(), c.imageSize) << c.length;
        std::uint32_t first = 0;
        EXPECT_EQ(g_pExifImage->Read(0, 1, true, first), c.imageSize != 0) << c.length;
        if (c.imageSize) {
            // Each byte holds its own file offset, so a first image byte of 6 proves that exactly
            // the segment head was skipped.
            EXPECT_EQ(first, 6u) << c.length;
        }
        EXPECT_EQ(dlg.m_nExifWidth, 0);
    }
}
