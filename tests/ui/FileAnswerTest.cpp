// The open-file answer in the classic layout, as OnAddFile reads it.
#include "platform/qt/FileAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::qt::LayOutOpenFileAnswer;

namespace {

struct Answer {
    bool ok;
    std::string bytes;  // the whole answer
    std::size_t offset;
};

Answer LayOut(const std::vector<std::string>& paths)
{
    std::string answer = "untouched";
    std::size_t offset = 0xFFFF;
    const bool ok = LayOutOpenFileAnswer(paths, answer, &offset);
    return {ok, answer, offset};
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
        std::size_t offset;
    };
    const Case cases[] = {
        {{"/p/b.jpg", "/p/A.JPG"}, std::string("/p\0b.jpg\0A.JPG\0\0", 16), 3},
        // Typed names in a subfolder keep it in the name.
        {{"/p/a.jpg", "/p/sub/b.jpg"}, std::string("/p\0a.jpg\0sub/b.jpg\0\0", 20), 3},
        // Nothing in common but the root: an empty folder text.
        {{"/a.jpg", "/home/b.jpg"}, std::string("\0a.jpg\0home/b.jpg\0\0", 19), 1},
        // A folder name that is a prefix of another is not their common folder.
        {{"/ph/a.jpg", "/photos/b.jpg"}, std::string("\0ph/a.jpg\0photos/b.jpg\0\0", 24), 1},
    };
    for (const Case& c : cases) {
        const Answer a = LayOut(c.paths);
        ASSERT_TRUE(a.ok);
        EXPECT_EQ(a.bytes, c.bytes) << c.paths.front();
        EXPECT_EQ(a.offset, c.offset) << c.paths.front();
    }
}

TEST(FileAnswer, AnyNumberOfPathsFitsAndNoneIsRefused)
{
    // Far beyond the 10000 bytes of the classic answer buffer.
    std::vector<std::string> paths;
    std::string want = std::string("/photos/holiday") + '\0';
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "IMG_" + std::to_string(10000 + i) + ".JPG";
        paths.push_back("/photos/holiday/" + name);
        want += name + '\0';
    }
    want += '\0';
    const Answer a = LayOut(paths);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.bytes, want);
    EXPECT_EQ(a.offset, 16u);

    const Answer none = LayOut({});
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.bytes, "untouched");
}

TEST(FileAnswer, TypedNames)
{
    using platform::qt::TypedNames;
    using Names = std::vector<std::string>;
    EXPECT_EQ(TypedNames(""), Names{});
    EXPECT_EQ(TypedNames("a.jpg"), Names{"a.jpg"});
    EXPECT_EQ(TypedNames("my photo.jpg"), Names{"my photo.jpg"});
    EXPECT_EQ(TypedNames("\"b.jpg\" \"相片 1.jpg\" \"/abs/c.jpg\""),
              (Names{"b.jpg", "相片 1.jpg", "/abs/c.jpg"}));
    EXPECT_EQ(TypedNames("\"a.jpg\"\"b.jpg\"  \"\" \"c.jpg"), (Names{"a.jpg", "b.jpg"}));  // an open quote ends it
    EXPECT_TRUE(platform::qt::IsNamePattern("*.jpeg"));
    EXPECT_TRUE(platform::qt::IsNamePattern("IMG_00?.JPG"));
    EXPECT_FALSE(platform::qt::IsNamePattern("IMG_001.JPG"));
}
