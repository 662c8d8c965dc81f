// quorvale-cli.exe under Windows: Chinese names in its arguments, its
// folders and its list, and in its output as UTF-8; its exit statuses.
#include "cli/CliRun.h"
#include "support/HeldOpen.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(Win32Cli, ChineseNamesInAndOut)
{
    TempDir dir;
    const std::string folder = dir.path() + "\\照片";
    const std::string stale = dir.Write("照片/相機 一.jpg", MakeExifJpeg(64, 48, 1, 1));
    const std::string right = dir.Write("照片/子/圖.JPG", MakeExifJpeg(64, 48, 64, 48));
    const std::string named = folder + "\\相機 一.jpg";

    // An argument, through the wide command line.
    ProgramRun run = RunCli({"check", named});
    EXPECT_EQ(run.status, 3);  // it needs correcting
    EXPECT_EQ(run.out, "needs correcting   1x1 -> 64x48           " + named + "\n");

    // A folder: its files come back named as the folder was, then '\'.
    run = RunCli({"correct", "-r", folder});
    EXPECT_EQ(run.status, 0);
    // In the byte order of the UTF-8 paths: 子 (E5 AD 90) before 相 (E7 9B B8).
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"right       64x48                  " + folder +
                                                             "\\子\\圖.JPG",
                                                         "corrected   1x1 -> 64x48           " + named}));
    EXPECT_EQ(ReadFileBytes(stale), MakeExifJpeg(64, 48, 64, 48));

    // A UTF-8 list with Windows line ends, and JSON out.
    run = RunCli({"check", "--json", "--files-from", "-"}, named + "\r\n" + folder + "\\子\\圖.JPG\r\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(Lines(run.out).size(), 2u) << run.out;
    EXPECT_EQ(JsonField(Lines(run.out)[0], "path"), named);
    EXPECT_EQ(JsonField(Lines(run.out)[1], "outcome"), "right");
    (void)right;
}

TEST(Win32Cli, ExitStatuses)
{
    TempDir dir;
    const std::string good = dir.Write("好.jpg", MakeExifJpeg(64, 48, 64, 48));
    const std::string locked = dir.Write("鎖.jpg", MakeExifJpeg(64, 48, 1, 1));
    const std::string stale = dir.Write("舊.jpg", MakeExifJpeg(64, 48, 1, 1));
    const HeldOpen other(locked);
    ASSERT_TRUE(other.ok());
    const std::string tooLong = dir.path() + "\\" + std::string(300, 'x') + ".jpg";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out;  // the first line's start
    } cases[] = {
        {"right", {"check", good}, 0, "right"},
        {"needs correcting", {"check", good, stale}, 3, "right"},
        {"folder without -r", {"correct", dir.path()}, 0, "skipped     a folder; -r takes the JPEG files under it"},
        {"missing", {"correct", dir.path() + "\\無.jpg"}, 1, "failed      "},
        {"held open", {"correct", locked}, 1, "failed      in use by another program"},
        {"over the limit, whole", {"correct", tooLong}, 1, "failed      "},
        {"usage", {"correct"}, 2, ""},
        {"unknown option", {"check", "/r", "-x", good}, 2, ""},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << c.name << ": " << run.out;
        if (c.status == 1) {
            const std::string path = c.args.back();
            EXPECT_EQ(run.out.substr(run.out.size() - path.size() - 1), path + "\n") << c.name;
        }
        if (c.status == 2) {
            EXPECT_NE(run.err.find("Usage: quorvale-cli"), std::string::npos) << c.name;
        }
    }
    EXPECT_EQ(ReadFileBytes(locked), MakeExifJpeg(64, 48, 1, 1));
}
