// Files far larger than their headers: the measurement reads a few blocks
// and holds little, however long the file or its chain of segments.
#include "commands/CurrentFile.h"
#include "exif/ExifImage.h"
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/HostileFiles.h"
#include "support/JpegMaker.h"

#include <filesystem>
#include <fstream>

namespace {

Bytes ReadHead(const std::string& path, std::size_t n)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    Bytes head(n);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(n));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

// A JFIF-first JPEG whose Exif says 640 x 480 for its 16 x 8 frame, and the
// same corrected.
Bytes Jpeg(const Bytes& head = {})
{
    JpegOptions jfif;
    jfif.jfif = true;
    const Bytes exif = Segment(0xE1, ExifPayload(DimensionsTiff(false, 640, 480)));
    Bytes file = MakeJpeg(kHostileWidth, kHostileHeight, {}, jfif);
    Bytes all = head;
    all.insert(all.end(), exif.begin(), exif.end());
    return InsertAfterSoi(file, all);
}

Bytes Corrected(Bytes file)
{
    const std::size_t t = TiffOffset(file);
    Patch(file, t + 48, kHostileWidth, 4, false);
    Patch(file, t + 60, kHostileHeight, 4, false);
    return file;
}

}  // namespace

using LargeFile = DialogTest;

TEST_F(LargeFile, FiveGigabytesCorrectInAFewReads)
{
    const Bytes jpeg = Jpeg();
    const std::string path = List("big.jpg", jpeg);
    const std::uintmax_t size = (std::uintmax_t{5} << 30) + 3;
    std::filesystem::resize_file(std::filesystem::u8path(path), size);  // sparse where it can be

    dlg.SendCommand(IDC_CORRECT);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("Finish Correcting!")});
    EXPECT_EQ(std::filesystem::file_size(std::filesystem::u8path(path)), size);
    EXPECT_EQ(ReadHead(path, jpeg.size()), Corrected(jpeg));
    ASSERT_TRUE(g_pExifImage);
    EXPECT_EQ(g_pExifImage->FileLength(), size);
    EXPECT_LE(g_pExifImage->FetchedBytes(), 256u * 1024);
    EXPECT_LE(g_pExifImage->HeldBytes(), 256u * 1024);
}

TEST_F(LargeFile, AMillionCommentsBeforeTheExifBlockHoldLittle)
{
    // Four bytes each: FF FE 00 02, an empty comment.
    Bytes comments;
    for (int i = 0; i < 1000000; ++i)
        comments.insert(comments.end(), {0xFF, 0xFE, 0x00, 0x02});
    const Bytes jpeg = Jpeg(comments);
    const std::string path = List("comments.jpg", jpeg);

    dlg.m_lstFiles.SetCurSel(0);
    dlg.SendCommand(IDC_CHECK);
    EXPECT_EQ(TakeBoxes().back(),
              Box("Exif Info Width: 640, Height: 480 \r\nImage Info Width: 16, Height: 8"));
    ASSERT_TRUE(g_pExifImage);
    EXPECT_LE(g_pExifImage->HeldBytes(), 256u * 1024);
    // The probe reads the chain and the walk reads it again, but both
    // lookups share one walk: about twice the file, not three times.
    EXPECT_LE(g_pExifImage->FetchedBytes(), 2 * jpeg.size() + 64 * 1024);

    // The correction finds the header after the file has closed.
    dlg.SendCommand(IDC_CORRECT);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("Finish Correcting!")});
    EXPECT_EQ(ReadFileBytes(path), Corrected(jpeg));
}
