// The open-file answer in the classic layout, as OnAddFile reads it.
#include "platform/qt/FileAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::qt::LayOutOpenFileAnswer;

namespace {

struct Answer {
    bool ok;
    std::string bytes;  // up to and including the final NUL
    std::uint16_t offset;
};

Answer LayOut(const std::vector<std::string>& paths, std::size_t size = 10000)
{
    std::vector<char> buffer(size + 8, '\0');
    std::uint16_t offset = 0xFFFF;
    const bool ok = LayOutOpenFileAnswer(paths, buffer.data(), size, &offset);
    std::size_t end = 0;
    while (end + 1 < buffer.size() && !(buffer[end] == '\0' && buffer[end + 1] == '\0'))
        ++end;
    return {ok, std::string(buffer.data(), end + 1), offset};
}

}  // namespace

TEST(FileAnswer, OnePathIsItselfWithItsNameOffset)
{
    const Answer a = LayOut({"/photos/trip/a.jpg"});
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.bytes, std::string("/photos/trip/a.jpg\0", 19));
    EXPECT_EQ(a.offset, 13);
    // In the root folder the folder text is empty, so folder + '/' + name is "/x.jpg".
    EXPECT_EQ(LayOut({"/x.jpg"}).offset, 1);
}

TEST(FileAnswer, SeveralPathsAreTheirFolderThenEachName)
{
    struct Case {
        std::vector<std::string> paths;
        std::string bytes;
        std::uint16_t offset;
    };
    const Case cases[] = {
        {{"/p/b.jpg", "/p/A.JPG"}, std::string("/p\0b.jpg\0A.JPG\0", 15), 3},
        // Typed names in a subfolder keep it in the name.
        {{"/p/a.jpg", "/p/sub/b.jpg"}, std::string("/p\0a.jpg\0sub/b.jpg\0", 19), 3},
        // Nothing in common but the root: an empty folder text.
        {{"/a.jpg", "/home/b.jpg"}, std::string("\0a.jpg\0home/b.jpg\0", 18), 1},
        // A folder name that is a prefix of another is not their common folder.
        {{"/ph/a.jpg", "/photos/b.jpg"}, std::string("\0ph/a.jpg\0photos/b.jpg\0", 23), 1},
    };
    for (const Case& c : cases) {
        const Answer a = LayOut(c.paths);
        ASSERT_TRUE(a.ok);
        EXPECT_EQ(a.bytes, c.bytes) << c.paths.front();
        EXPECT_EQ(a.offset, c.offset) << c.paths.front();
    }
}

TEST(FileAnswer, RefusesWhatDoesNotFit)
{
    // "/p" NUL "a.jpg" NUL "b.jpg" NUL NUL: 16 bytes.
    const std::vector<std::string> two = {"/p/a.jpg", "/p/b.jpg"};
    EXPECT_TRUE(LayOut(two, 16).ok);
    EXPECT_FALSE(LayOut(two, 15).ok);
    EXPECT_TRUE(LayOut({"/p/a.jpg"}, 9).ok);
    EXPECT_FALSE(LayOut({"/p/a.jpg"}, 8).ok);
    EXPECT_FALSE(LayOut({}).ok);
    // Nothing is written when it does not fit.
    char buffer[8] = {};
    std::uint16_t offset = 7;
    EXPECT_FALSE(LayOutOpenFileAnswer({"/p/a.jpg"}, buffer, sizeof buffer, &offset));
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(offset, 7);
}
