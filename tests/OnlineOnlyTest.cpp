// Placeholders of files kept online (a cloud sync client's): the per-file
// job reads their attributes and never opens them, since any read would
// download the file. The file layer's seam gives a file the attributes that
// only a cloud provider can set.
#include "engine/FileJob.h"
#include "platform/files/Attributes.h"
#include "platform/files/File.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives one path the attributes, and records every path that is opened.
class Placeholder {
public:
    Placeholder(std::string path, std::uint32_t attributes)
    {
        platform::SetAttributesHook([path, attributes](const char* p) { return p == path ? attributes : 0u; });
        platform::SetBeforeOpenHook([this](const char* p, unsigned) { opened.emplace_back(p); });
    }
    ~Placeholder()
    {
        platform::SetAttributesHook(nullptr);
        platform::SetBeforeOpenHook(nullptr);
    }
    std::vector<std::string> opened;
};

}  // namespace

TEST(OnlineOnly, APlaceholderIsNeverOpened)
{
    TempDir dir;
    const Bytes wrong = MakeExifJpeg(64, 48, 1, 1);
    const Bytes right = MakeExifJpeg(64, 48, 64, 48);
    struct Case {
        const char* name;
        std::uint32_t attributes;
        bool onlineOnly;
    } cases[] = {
        {"offline", platform::kAttributeOffline, true},
        {"recalled on open", platform::kAttributeRecallOnOpen, true},
        {"recalled on reading", platform::kAttributeRecallOnDataAccess | 0x20u /* archive */, true},
        {"read-only, archive", 0x01u | 0x20u, false},
        {"pinned, unpinned, sparse: kept here", 0x00080000u | 0x00100000u | 0x200u, false},
    };
    for (const Case& c : cases) {
        for (JobMode mode : {JobMode::Check, JobMode::Correct}) {
            const std::string path = dir.Write("a.jpg", wrong);
            const Placeholder placeholder(path, c.attributes);
            JobOptions options;
            options.mode = mode;
            options.keepImage = true;
            const FileReport report = RunFileJob(path.c_str(), options);
            const bool check = mode == JobMode::Check;
            if (c.onlineOnly) {
                EXPECT_EQ(report.outcome, Outcome::OnlineOnly) << c.name;
                EXPECT_TRUE(placeholder.opened.empty()) << c.name;
                EXPECT_FALSE(report.frameRead || report.sizes.exifFound || report.failure || report.image) << c.name;
                EXPECT_EQ(ReadFileBytes(path), wrong) << c.name;
            } else {
                EXPECT_EQ(report.outcome, check ? Outcome::NeedsCorrecting : Outcome::Corrected) << c.name;
                EXPECT_FALSE(placeholder.opened.empty()) << c.name;
                EXPECT_EQ(ReadFileBytes(path), check ? wrong : right) << c.name;
            }
        }
    }
}

// Only the marked file is passed over; the one beside it is corrected.
TEST(OnlineOnly, OnlyThePlaceholderIsPassedOver)
{
    TempDir dir;
    const std::string online = dir.Write("online.jpg", MakeExifJpeg(40, 30, 1, 1));
    const std::string local = dir.Write("local.jpg", MakeExifJpeg(40, 30, 1, 1));
    const Placeholder placeholder(online, platform::kAttributeRecallOnDataAccess);
    EXPECT_TRUE(platform::IsOnlineOnly(online.c_str()));
    EXPECT_FALSE(platform::IsOnlineOnly(local.c_str()));

    JobOptions options;
    options.mode = JobMode::Correct;
    EXPECT_EQ(RunFileJob(online.c_str(), options).outcome, Outcome::OnlineOnly);
    EXPECT_EQ(RunFileJob(local.c_str(), options).outcome, Outcome::Corrected);
    EXPECT_EQ(ReadFileBytes(online), MakeExifJpeg(40, 30, 1, 1));
    EXPECT_EQ(ReadFileBytes(local), MakeExifJpeg(40, 30, 40, 30));
    for (const std::string& path : placeholder.opened)
        EXPECT_EQ(path, local);
}
