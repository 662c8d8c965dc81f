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

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// Checks which language is picked from the environment or a Windows language id, and that texts,
// file errors and job outcomes then read correctly in it. The expected texts of the first test
// come from the two string tables, included here as plain arrays; the later tests spell theirs
// out. Choosing is tested through functions that take the locale values as arguments, so the
// machine's own settings play no part. The message tests instead hold a LanguageScope while the
// text is made, since the formatting calls take no language argument.
struct TableText {
    unsigned id;
    const char* text;
};

// Turns each row of the included files into one {id, text} initializer, so a row added there is
// tested without a change here.
#define RES_STRING(id, text) {id, text},
const TableText kEnglish[] = {
#include "res/strings.inc"
};
const TableText kChinese[] = {
#include "res/strings-zh-Hant.inc"
};
#undef RES_STRING

}  // namespace

// Every text the program loads reads in both languages: its own where the
// Chinese table has one, English where it has none; an id of neither is none.
TEST(Language, EachTextInBothLanguages)
{
    for (const TableText& t : kEnglish) {
        // Starts as the English text and is replaced only if the Chinese table has the id, which
        // is the fallback expected of LoadResString.
        const char* chinese = t.text;
        for (const TableText& c : kChinese)
            if (c.id == t.id)
                chinese = c.text;
        ASSERT_NE(LoadResString(t.id, ResLanguage::English), nullptr) << t.id;
        ASSERT_NE(LoadResString(t.id, ResLanguage::TraditionalChinese), nullptr) << t.id;
        EXPECT_STREQ(LoadResString(t.id, ResLanguage::English), t.text) << t.id;
        EXPECT_STREQ(LoadResString(t.id, ResLanguage::TraditionalChinese), chinese) << t.id;
    }
    // The Chinese table only translates: each of its ids has its English text.
    for (const TableText& c : kChinese)
        EXPECT_TRUE(std::any_of(std::begin(kEnglish), std::end(kEnglish), [&](const TableText& t) { return t.id == c.id; }))
            << c.id;
    // An id in neither table must give null in both languages; the fallback to English must not
    // invent a text.
    EXPECT_EQ(LoadResString(59999, ResLanguage::English), nullptr);
    EXPECT_EQ(LoadResString(59999, ResLanguage::TraditionalChinese), nullptr);
}

TEST(Language, ChosenByTheLocaleOfMessages)
{
    const auto zh = ResLanguage::TraditionalChinese;
    const auto en = ResLanguage::English;
    // Null stands for a variable that is not set, "" for one set but empty. The cases fix that the
    // region decides, not "zh" alone, that an encoding or @modifier after it is ignored, and that
    // the region must match whole: zh_TWX is English.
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
    // Null names are printed as "-", because streaming a null char pointer is undefined.
    for (const auto& c : cases)
        EXPECT_EQ(LanguageForEnvironment(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
}

TEST(Language, ChosenByTheWindowsInterfaceLanguage)
{
    // The low ten bits of a Windows language id are the primary language, 0x04 for Chinese, and
    // the bits above are the sublanguage. All six Chinese ids here share 0x04, so only the upper
    // bits can separate them: 0x0404 has sublanguage 1 and 0x0804 has 2.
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
    // Both exceptions are built before any language is set and are formatted once under each, so
    // the wording must be chosen when the text is made. The empty name in the second has to become
    // the language's own phrase for an unnamed file.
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
    // Runs one whole job on a frame 40000 x 8 whose Exif width is a plain LONG of 1 and whose
    // height entry is the one given. The text is made from the recorded value, so the caller's
    // LanguageScope must be alive during the call.
    auto outcome = [&](std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        const std::string path = dir.Write(
            "a.jpg", MakeJpeg(40000, 8, ExifPayload(BuildTiff(true, {}, {{0xA002, kLong, 1, 1}, {0xA003, type, count, value}}))));
        COutcomes outcomes;
        const std::uint32_t data = outcomes.Record(0u, RunFileJob(path.c_str(), JobOptions()), "");
        return outcomes.Describe(data);
    };
    // In TIFF a RATIONAL, like two LONGs, takes eight bytes, more than an entry's four-byte value
    // field, so 56 is an offset there and not a height. Type 8 is SSHORT, signed 16-bit, in which
    // 0xFFFF reads as -1.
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
            // The inner block ends this scope before the Chinese one below begins.
            const LanguageScope english(ResLanguage::English);
            EXPECT_EQ(outcome(c.type, c.count, c.value), c.english);
        }
        const LanguageScope chinese(ResLanguage::TraditionalChinese);
        EXPECT_EQ(outcome(c.type, c.count, c.value), c.chinese);
    }
    // A width the frame's size does not fit in.
    const std::string path = dir.Write(
        "b.jpg", MakeJpeg(40000, 8, ExifPayload(BuildTiff(true, {}, {{0xA002, 8, 1, 1}, {0xA003, kLong, 1, 8}}))));
    // Here both entries read as valid sizes and the height already matches the frame. The width
    // would have to change from 1 to 40000, but an SSHORT ends at 32767, so the job must report
    // this instead of correcting.
    COutcomes outcomes;
    const LanguageScope english(ResLanguage::English);
    EXPECT_EQ(outcomes.Describe(outcomes.Record(0u, RunFileJob(path.c_str(), JobOptions()), "")),
              "Nothing to correct: the Exif width is stored as SSHORT, which cannot hold 40000");
}
