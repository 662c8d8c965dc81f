// The open-file dialog's UTF-16 answer turned into the UTF-8 classic layout
// that OnAddFile reads.
#include "platform/win32/Win32FileAnswer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Result {
    bool ok;
    std::string bytes;  // the buffer up to and including the final NUL pair
    unsigned offset;
};

Result Convert(const std::wstring& answer, std::size_t wideOffset, std::size_t size = 64)
{
    std::string buffer(size, '\x7f');
    std::uint16_t offset = 0xBEEF;
    const bool ok = platform::win32::NarrowFileAnswer(answer.data(), answer.size(), wideOffset,
                                                      buffer.data(), size, &offset);
    const std::size_t end = buffer.find(std::string("\0\0", 2));
    return {ok, end == std::string::npos ? buffer : buffer.substr(0, end + 2), offset};
}

}  // namespace

TEST(Win32FileAnswer, OneOrSeveralFiles)
{
    using namespace std::string_literals;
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

TEST(Win32FileAnswer, RefusedAnswersLeaveTheBufferAlone)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::wstring answer;
        std::size_t wideOffset;
        std::size_t size;
    } cases[] = {
        // 13 characters, but 3 bytes each for the Chinese ones in UTF-8.
        {"too large once in UTF-8", L"C:\\相片\\照.jpg\0\0"s, 6, 16},
        {"fits exactly but for the last NUL", L"C:\\a.jpg\0\0"s, 3, 9},
        {"lone surrogate", L"C:\\\xD800.jpg\0\0"s, 3, 64},
        {"no end", L"C:\\d\0a.jpg"s, 5, 64},
        {"empty", L"\0\0"s, 0, 64},
    };
    for (const Case& c : cases) {
        const Result r = Convert(c.answer, c.wideOffset, c.size);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.bytes, std::string(c.size, '\x7f')) << c.name;
        EXPECT_EQ(r.offset, 0xBEEFu) << c.name;
    }
}
