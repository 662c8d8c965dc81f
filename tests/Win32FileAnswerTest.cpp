// The open-file dialog's UTF-16 answer turned into the UTF-8 classic layout
// that OnAddFile reads.
#include "platform/win32/Win32FileAnswer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Result {
    bool ok;
    std::string bytes;  // the whole answer
    unsigned offset;
};

// Both outputs start from marker values, so a refusal that writes to either one shows in the
// Result. wideOffset counts UTF-16 units, the offset handed back counts bytes.
Result Convert(const std::wstring& answer, std::size_t wideOffset)
{
    std::string out = "untouched";
    std::size_t offset = 0xBEEF;
    const bool ok = platform::win32::NarrowFileAnswer(answer.data(), answer.size(), wideOffset, out, &offset);
    return {ok, out, static_cast<unsigned>(offset)};
}

}  // namespace

TEST(Win32FileAnswer, OneOrSeveralFiles)
{
    using namespace std::string_literals;
    // The s suffix keeps the nulls inside a literal, where a plain pointer would end at the first.
    // Several files are the folder and then the names, each ended by a null, with one more null to
    // close the list. The offset is where the first name starts: in the Chinese folder's case 6
    // units become 3 + 2 * 3 + 1 = 10 bytes.
    struct Case {
        const char* name;
        std::wstring answer;
        std::size_t wideOffset;
        std::string bytes;
        unsigned offset;
    } cases[] = {
        {"one file", L"C:\\d\\a.jpg\0\0"s, 5, "C:\\d\\a.jpg\0\0"s, 5},
        {"one file in a drive's root", L"C:\\a.jpg\0\0"s, 3, "C:\\a.jpg\0\0"s, 3},
        {"Chinese folder", L"C:\\相片\\照.jpg\0\0"s, 6, "C:\\相片\\照.jpg\0\0"s, 10},
        {"several", L"C:\\d\0a.jpg\0相.jpg\0\0"s, 5, "C:\\d\0a.jpg\0相.jpg\0\0"s, 5},
        {"several in a root", L"C:\\\0a\0b\0\0"s, 4, "C:\\\0a\0b\0\0"s, 4},
    };
    for (const Case& c : cases) {
        const Result r = Convert(c.answer, c.wideOffset);
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.bytes, c.bytes) << c.name;
        EXPECT_EQ(r.offset, c.offset) << c.name;
    }
}

TEST(Win32FileAnswer, AnyLengthConvertsAndBadAnswersAreRefused)
{
    // 5,000 names: far beyond the classic 10000-byte answer.
    std::wstring wide = L"C:\\photos";
    wide.push_back(L'\0');
    std::string narrow = std::string("C:\\photos") + '\0';
    for (int i = 0; i < 5000; ++i) {
        // 相 is one UTF-16 unit but three UTF-8 bytes, so the two answers grow at different rates.
        wide += L"IMG_" + std::to_wstring(i) + L"_相.JPG";
        wide.push_back(L'\0');
        narrow += "IMG_" + std::to_string(i) + "_相.JPG" + '\0';
    }
    wide.push_back(L'\0');
    narrow += '\0';
    // The folder and its null are 10 units and also 10 bytes, so the offset does not change.
    const Result big = Convert(wide, 10);
    EXPECT_TRUE(big.ok);
    EXPECT_EQ(big.bytes, narrow);
    EXPECT_EQ(big.offset, 10u);

    using namespace std::string_literals;
    // Refused for a unit with no UTF-8 form, for a list without its closing nulls, and for a list
    // with no name in it.
    struct Case {
        const char* name;
        std::wstring answer;
        std::size_t wideOffset;
    } cases[] = {
        {"lone surrogate", L"C:\\\xD800.jpg\0\0"s, 3},
        {"no end", L"C:\\d\0a.jpg"s, 5},
        {"empty", L"\0\0"s, 0},
    };
    for (const Case& c : cases) {
        const Result r = Convert(c.answer, c.wideOffset);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.bytes, "untouched") << c.name;
        EXPECT_EQ(r.offset, 0xBEEFu) << c.name;
    }
}
