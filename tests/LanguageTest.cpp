// Two languages, chosen as users expect: a Traditional Chinese system reads
// the texts it always has, word for word; every other system reads English.
#include "app/Outcomes.h"
#include "commands/FailureBox.h"
#include "platform/ErrorReport.h"
#include "platform/files/FileException.h"
#include "res/Strings.h"
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <new>

TEST(Language, EachTextInBothLanguages)
{
    const struct {
        unsigned id;
        std::string english;
        std::string chinese;
    } texts[] = {
        {IDS_ABOUTBOX, "&About Quorvale...", "關於 Quorvale(&A)..."},
        {IDS_ABOUT_CAPTION, "About Quorvale", "關於 Quorvale"},
        {IDS_ABOUT_OK, "OK", "確定"},
        {IDS_FILE_CAUSE_BASE + 0, "No error occurred.", "無錯誤產生."},
        {IDS_FILE_CAUSE_BASE + 1, "An unknown error occurred while accessing %1.", "當存取 %1 時發生不可知的錯誤."},
        {IDS_FILE_CAUSE_BASE + 2, "%1 was not found.", "沒有找到 %1 ."},
        {IDS_FILE_CAUSE_BASE + 3, "%1 contains an invalid path.", "%1 包含非合法路徑."},
        {IDS_FILE_CAUSE_BASE + 4, "%1 could not be opened because there are too many open files.",
         "%1 無法開啟,因為已開啟太多檔案."},
        {IDS_FILE_CAUSE_BASE + 5, "Access to %1 was denied.", "存取 %1 遭受拒絕."},
        {IDS_FILE_CAUSE_BASE + 6, "An invalid file handle was associated with %1.", "一不合法檔案代碼與 %1 有關聯."},
        {IDS_FILE_CAUSE_BASE + 7, "%1 could not be removed because it is the current directory.",
         "%1 無法被移除因為它是使用中目錄."},
        {IDS_FILE_CAUSE_BASE + 8, "%1 could not be created because the directory is full.",
         "%1 無法產生因為目錄空間已滿."},
        {IDS_FILE_CAUSE_BASE + 9, "Seek failed on %1", " %1 搜尋失敗"},
        {IDS_FILE_CAUSE_BASE + 10, "A hardware I/O error was reported while accessing %1.",
         "當存取 %1 時產生硬體輸出入錯誤."},
        {IDS_FILE_CAUSE_BASE + 11, "A sharing violation occurred while accessing %1.",
         "當存取 %1 時發生分享違反(Sharing Violation)."},
        {IDS_FILE_CAUSE_BASE + 12, "A locking violation occurred while accessing %1.",
         "當存取 %1 時有產生鎖定違反(Locking Violation)."},
        {IDS_FILE_CAUSE_BASE + 13, "Disk full while accessing %1.", "當存取 %1 時磁碟空間已滿."},
        {IDS_FILE_CAUSE_BASE + 14, "An attempt was made to access %1 past its end.", "試圖存取超過 %1 之檔尾."},
        {IDS_FILE_CHANGED, "%1 changed since it was measured; run again.", "%1 在測量後已被更改; 請重新執行."},
        {IDS_UNNAMED_FILE, "an unnamed file", "未命名檔案"},
        {IDS_MEMORY_EXCEPTION, "Out of memory.", "記憶體不足."},
        // Texts the Chinese table does not give stay English there.
        {IDS_OUTCOME_FAILED, "Failed: %1", "Failed: %1"},
        {IDS_RUN_FAILED, "Stopped at file %1 of %2: %3", "Stopped at file %1 of %2: %3"},
        {IDS_STOP, "Stop", "Stop"},
    };
    for (const auto& t : texts) {
        const char* english = LoadResString(t.id, ResLanguage::English);
        const char* chinese = LoadResString(t.id, ResLanguage::TraditionalChinese);
        ASSERT_NE(english, nullptr) << t.id;
        ASSERT_NE(chinese, nullptr) << t.id;
        EXPECT_EQ(english, t.english) << t.id;
        EXPECT_EQ(chinese, t.chinese) << t.id;
    }
    EXPECT_EQ(LoadResString(59999, ResLanguage::TraditionalChinese), nullptr);
}

TEST(Language, ChosenByTheLocaleOfMessages)
{
    const auto zh = ResLanguage::TraditionalChinese;
    const auto en = ResLanguage::English;
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        ResLanguage language;
    } cases[] = {
        {nullptr, nullptr, "zh_TW.UTF-8", zh},
        {nullptr, nullptr, "zh_HK.UTF-8", zh},
        {nullptr, nullptr, "zh_MO", zh},
        {nullptr, nullptr, "zh_TW.Big5", zh},
        {nullptr, nullptr, "zh_TW.UTF-8@stroke", zh},
        {nullptr, nullptr, "zh_CN.UTF-8", en},
        {nullptr, nullptr, "zh_SG.UTF-8", en},
        {nullptr, nullptr, "zh", en},
        {nullptr, nullptr, "zh_TWX", en},
        {nullptr, nullptr, "en_US.UTF-8", en},
        {nullptr, nullptr, "de_DE.UTF-8", en},
        {nullptr, nullptr, "C", en},
        {nullptr, nullptr, "C.UTF-8", en},
        {nullptr, nullptr, "POSIX", en},
        {nullptr, nullptr, nullptr, en},
        {"", "", "", en},
        // LC_ALL over LC_MESSAGES over LANG; an empty one does not count.
        {"C", "zh_TW.UTF-8", "zh_TW.UTF-8", en},
        {"zh_HK.UTF-8", "en_US.UTF-8", "C", zh},
        {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", zh},
        {"", "en_GB.UTF-8", "zh_TW.UTF-8", en},
        {"", "", "zh_TW.UTF-8", zh},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageForEnvironment(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
}

TEST(Language, ChosenByTheWindowsInterfaceLanguage)
{
    const struct {
        unsigned langId;
        ResLanguage language;
    } cases[] = {
        {0x0404, ResLanguage::TraditionalChinese},  // zh-TW
        {0x0C04, ResLanguage::TraditionalChinese},  // zh-HK
        {0x1404, ResLanguage::TraditionalChinese},  // zh-MO
        {0x7C04, ResLanguage::TraditionalChinese},  // zh-Hant
        {0x0804, ResLanguage::English},             // zh-CN
        {0x1004, ResLanguage::English},             // zh-SG
        {0x0409, ResLanguage::English},             // en-US
        {0x0407, ResLanguage::English},             // de-DE
        {0x0411, ResLanguage::English},             // ja-JP
        {0x0000, ResLanguage::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageForLangId(c.langId), c.language) << std::hex << c.langId;
}

namespace {

Failure OutOfMemory()
{
    Failure failure;
    failure.kind = Failure::Kind::Memory;
    return failure;
}

}  // namespace

// A file error's box in each language, its name filled in.
TEST(Language, FileErrorsReadInTheChosenLanguage)
{
    const CFileException denied(CFileException::accessDenied, 13, "/srv/a.jpg");
    const CFileException unnamed(CFileException::endOfFile, 0, std::string());
    {
        const LanguageScope english(ResLanguage::English);
        EXPECT_EQ(platform::FormatFileError(denied), "Access to /srv/a.jpg was denied.");
        EXPECT_EQ(platform::FormatFileError(unnamed), "An attempt was made to access an unnamed file past its end.");
        EXPECT_EQ(DescribeFailure(OutOfMemory()), "Out of memory.");
    }
    {
        const LanguageScope chinese(ResLanguage::TraditionalChinese);
        EXPECT_EQ(platform::FormatFileError(denied), "存取 /srv/a.jpg 遭受拒絕.");
        EXPECT_EQ(platform::FormatFileError(unnamed), "試圖存取超過 未命名檔案 之檔尾.");
        EXPECT_EQ(DescribeFailure(OutOfMemory()), "記憶體不足.");
    }
}

TEST(Language, AnExifSizeThatHoldsNoSizeIsToldInEachLanguage)
{
    const TempDir dir;
    auto outcome = [&](std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        const std::string path = dir.Write(
            "a.jpg", MakeJpeg(40000, 8, ExifPayload(BuildTiff(true, {}, {{0xA002, kLong, 1, 1}, {0xA003, type, count, value}}))));
        COutcomes outcomes;
        const std::uint32_t data = outcomes.Record(0u, RunFileJob(path.c_str(), JobOptions()), "");
        return outcomes.Describe(data);
    };
    const struct {
        std::uint16_t type;
        std::uint32_t count;
        std::uint32_t value;
        const char* english;
        const char* chinese;
    } cases[] = {
        {5, 1, 56, "Nothing to correct: the Exif height is stored as RATIONAL", "無須修正: Exif 高度 以 RATIONAL 型態儲存"},
        {4, 2, 56, "Nothing to correct: the Exif height is stored as LONG with a count of 2",
         "無須修正: Exif 高度 以 LONG 型態儲存, 個數為 2"},
        {8, 1, 0xFFFF, "Nothing to correct: the Exif height is negative (-1)", "無須修正: Exif 高度 為負值 (-1)"},
    };
    for (const auto& c : cases) {
        {
            const LanguageScope english(ResLanguage::English);
            EXPECT_EQ(outcome(c.type, c.count, c.value), c.english);
        }
        const LanguageScope chinese(ResLanguage::TraditionalChinese);
        EXPECT_EQ(outcome(c.type, c.count, c.value), c.chinese);
    }
    // A width the frame's size does not fit in.
    const std::string path = dir.Write(
        "b.jpg", MakeJpeg(40000, 8, ExifPayload(BuildTiff(true, {}, {{0xA002, 8, 1, 1}, {0xA003, kLong, 1, 8}}))));
    COutcomes outcomes;
    const LanguageScope english(ResLanguage::English);
    EXPECT_EQ(outcomes.Describe(outcomes.Record(0u, RunFileJob(path.c_str(), JobOptions()), "")),
              "Nothing to correct: the Exif width is stored as SSHORT, which cannot hold 40000");
}
