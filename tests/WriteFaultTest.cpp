// What the correction does when the file is not what it measured, or the
// disk will not take the write: nothing is written into a changed file, and a
// value is always whole, its old bytes or its new ones.
#include "commands/RunJournal.h"
#include "platform/files/File.h"
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/HostileFiles.h"
#include "support/JpegMaker.h"
#include "support/Unprivileged.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {

// Runs change on the file once, just before the correction opens it for writing.
class ChangeBeforeWriting {
public:
    explicit ChangeBeforeWriting(std::function<void(const std::string&)> change)
    {
        platform::SetBeforeOpenHook([this, change](const char* path, unsigned flags) {
            if (flags == CFile::modeReadWrite && !m_done) {
                m_done = true;
                change(path);
            }
        });
    }
    ~ChangeBeforeWriting() { platform::SetBeforeOpenHook(nullptr); }

private:
    bool m_done = false;
};

void WriteInPlace(const std::string& path, std::size_t at, const Bytes& bytes)
{
    std::fstream f(std::filesystem::u8path(path), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The file's modification time moved on by a second: a rewrite within the
// file system's clock tick would keep it.
void Touch(const std::string& path)
{
    const std::filesystem::path p = std::filesystem::u8path(path);
    std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) + std::chrono::seconds(1));
}

// Where the frame header's height lies (SOF0: marker, length, precision).
std::size_t FrameHeightAt(const Bytes& file)
{
    for (std::size_t i = 2; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0)
            return i + 5;
    return 0;
}

}  // namespace

using WriteFault = DialogTest;

TEST_F(WriteFault, AFileChangedSinceItWasMeasuredIsNotWritten)
{
    const Bytes original = MakeExifJpeg(40, 30, 1, 1);
    const Bytes corrected = MakeExifJpeg(40, 30, 40, 30);
    // A JPEG without Exif whose quantisation table lies where the fields were.
    const Bytes other = MakeJpeg(40, 30, {}, JpegOptions{false, false, 1, 60});
    ASSERT_GT(other.size(), HeightField(original) + 4);

    const auto replaceWith = [](const Bytes& bytes) {
        return [bytes](const std::string& path) {
            WriteFileBytes(path + ".new", bytes);
            std::filesystem::rename(std::filesystem::u8path(path + ".new"), std::filesystem::u8path(path));
        };
    };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        bool written;
    } cases[] = {
        {"replaced by a copy of itself", replaceWith(original), false},
        {"replaced by another JPEG", replaceWith(other), false},
        {"cut short",
         [&](const std::string& p) { std::filesystem::resize_file(std::filesystem::u8path(p), original.size() - 50); },
         false},
        {"lengthened",
         [&](const std::string& p) { std::filesystem::resize_file(std::filesystem::u8path(p), original.size() + 50); },
         false},
        {"width entry made SHORT in place",
         [&](const std::string& p) { WriteInPlace(p, WidthField(original) - 6, {0x00, 0x03}); }, false},
        {"height value changed in place",
         [&](const std::string& p) { WriteInPlace(p, HeightField(original), {0x00, 0x00, 0x00, 0x02}); },
         false},
        // Same inode, same length, same entries: only the times tell.
        {"the frame rewritten in place",
         [&](const std::string& p) {
             WriteInPlace(p, FrameHeightAt(original), {0x00, 0x20});
             Touch(p);
         },
         false},
        {"rewritten in place with the same bytes",
         [&](const std::string& p) {
             WriteInPlace(p, 0, original);
             Touch(p);
         },
         false},
#ifndef _WIN32
        // The modification time put back, as some copying tools do: the
        // change time, which nothing can set, still moves on (past the
        // clock's tick, which the wait makes sure of).
        {"the frame rewritten in place, its time put back",
         [&](const std::string& p) {
             const auto p8 = std::filesystem::u8path(p);
             const auto before = std::filesystem::last_write_time(p8);
             std::this_thread::sleep_for(std::chrono::milliseconds(30));
             WriteInPlace(p, FrameHeightAt(original), {0x00, 0x20});
             std::filesystem::last_write_time(p8, before);
         },
         false},
#endif
        {"opened and closed, nothing written", [&](const std::string& p) { ReadFileBytes(p); }, true},
        // Changed, but into what the correction would have made: right, not failed.
        {"replaced by a corrected copy", replaceWith(corrected), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_lstFiles.ResetContent();
        const std::string path = List("a.jpg", original);
        Bytes changed;
        {
            const ChangeBeforeWriting hook([&](const std::string& p) {
                c.change(p);
                changed = ReadFileBytes(p);
            });
            dlg.SendCommand(IDC_CORRECT);
        }
        if (c.written) {
            EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("Finish Correcting!")});
            EXPECT_EQ(ReadFileBytes(path), corrected);
        } else {
            EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(path + " 在測量後已被更改; 請重新執行.",
                                                                MB_OK | MB_ICONERROR)});
            EXPECT_EQ(ReadFileBytes(path), changed);
        }
    }
}

#ifndef _WIN32

namespace {

std::string BoxTexts(const std::vector<RecordedBox>& boxes)
{
    std::string all;
    for (const RecordedBox& box : boxes)
        all += (all.empty() ? "" : " | ") + box.text;
    return all;
}

}  // namespace

TEST_F(WriteFault, AFileSizeLimitInsideAValueLeavesItWhole)
{
    // The file is left as it was, never half corrected, and the box says the
    // disk is full.
    for (const CutWrite& c : CutWrites()) {
        SCOPED_TRACE(c.name);
        dlg.m_lstFiles.ResetContent();
        const std::string path = List("a.jpg", c.bytes);
        const std::string result = RunWithFileSizeLimit(c.limit, [&] {
            // The limit is the file's: the journal, written first, would hit it instead.
            SetRunJournalsKept(false);
            dlg.SendCommand(IDC_CORRECT);
            return BoxTexts(ui.boxes);
        });
        EXPECT_EQ(result, "當存取 " + path + " 時磁碟空間已滿.");
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
    }
}

namespace {

// A small tmpfs of its own, unmounted at the end; empty path when mounting
// is refused (not root, or no CAP_SYS_ADMIN in a container).
class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::string& folder, const char* size) : m_folder(folder)
    {
        const std::string options = std::string("size=") + size;
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0)
            m_mounted = true;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            umount2(m_folder.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

}  // namespace

TEST_F(WriteFault, ADiskThatFillsInsideAValueLeavesItWhole)
{
    const std::string folder = dir.path() + "/small";
    std::filesystem::create_directory(folder);
    const SmallTmpfs tmpfs(folder, "128k");
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN)";

    // The width's value field straddles file offsets 4094 to 4097, and the
    // page from 4096 on is a hole that the full disk cannot fill: the old
    // value 00 05 | 00 00 would otherwise become 00 00 | 00 00.
    constexpr std::size_t kPage = 4096, kTiffAt = 12;
    constexpr std::uint32_t kExifIfd = kPage - 2 - kTiffAt - 22;  // TIFF offset of the Exif IFD
    ByteWriter tiff(true);
    tiff.str("MM").u16(42).u32(8).u16(1);
    PutEntry(tiff, {0x8769, kLong, 1, kExifIfd});
    tiff.u32(0).fill(kExifIfd - tiff.size());
    tiff.u16(2);
    PutEntry(tiff, {0xA003, kLong, 1, 480});
    PutEntry(tiff, {0xA002, kLong, 1, 0x00050000});
    tiff.fill(2 * kPage);  // on through the hole
    const Bytes file = InsertAfterSoi(MakeJpeg(16, 8), Segment(0xE1, ExifPayload(tiff.bytes())));
    ASSERT_EQ(TiffOffset(file), kTiffAt);
    ASSERT_EQ(Bytes(file.begin() + 4086, file.begin() + 4096),
              (Bytes{0xA0, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05}));
    for (std::size_t i = kPage; i < 2 * kPage; ++i)
        ASSERT_EQ(file[i], 0) << i;

    const std::string path = folder + "/a.jpg";
    {
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(file.size())), 0);
        ASSERT_EQ(pwrite(fd, file.data(), kPage, 0), static_cast<ssize_t>(kPage));
        const std::size_t rest = file.size() - 2 * kPage;
        ASSERT_EQ(pwrite(fd, file.data() + 2 * kPage, rest, 2 * kPage), static_cast<ssize_t>(rest));
        close(fd);
        // Fill the disk to its last page.
        const int filler = open((folder + "/filler").c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(filler, 0);
        const Bytes page(kPage, 0x55);
        while (write(filler, page.data(), page.size()) > 0) {
        }
        close(filler);
    }
    dlg.m_lstFiles.AddString(path.c_str());

    dlg.SendCommand(IDC_CORRECT);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("當存取 " + path + " 時磁碟空間已滿.",
                                                           MB_OK | MB_ICONERROR)});
    EXPECT_EQ(ReadFileBytes(path), file);
}

#endif  // !_WIN32
