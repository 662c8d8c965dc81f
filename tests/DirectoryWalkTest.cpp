// The file layer's walk under a folder: which files, in what order, through
// which links, and what it says of a folder it cannot read.
#include "platform/files/Directory.h"
#include "platform/files/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include "support/Unprivileged.h"
#endif

namespace {

bool MakeLink(const std::string& link, const std::string& target, bool folder)
{
#ifdef _WIN32
    const std::wstring from = std::filesystem::u8path(link).wstring();
    const std::wstring to = std::filesystem::u8path(target).wstring();
    return CreateSymbolicLinkW(from.c_str(), to.c_str(), (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2) != 0;
#else
    (void)folder;
    return symlink(target.c_str(), link.c_str()) == 0;
#endif
}

std::vector<std::string> Walk(const std::string& folder, bool follow)
{
    std::vector<std::string> files;
    platform::FindJpegFiles(folder, files, follow);
    return files;
}

}  // namespace

TEST(DirectoryWalk, JpegNamesInByteOrderLinksOnlyWhenFollowed)
{
    TempDir dir;
    const std::string t = dir.path() + "/tree";
    // '-' < '.' < '/' < 'C' < 'a': a file named like a folder plus ".jpg"
    // comes before the folder's own files, as the full paths sort.
    for (const char* name : {"tree/b/x.jpg", "tree/b.jpg", "tree/b-c.JPEG", "tree/C.jpg", "tree/a.jpeg.txt",
                             "tree/b/y/z.Jpg", "tree/empty/.keep", "out/o.jpg"})
        dir.Write(name, Bytes{0xFF, 0xD8});
    const std::string s(1, platform::kPathSeparator);
    const std::vector<std::string> plain = {t + s + "C.jpg", t + s + "b-c.JPEG", t + s + "b.jpg",
                                            t + s + "b" + s + "x.jpg", t + s + "b" + s + "y" + s + "z.Jpg"};
    EXPECT_EQ(Walk(t, false), plain);
    EXPECT_EQ(Walk(t, true), plain);

    bool linked = MakeLink(t + "/b/away", dir.path() + "/out", true) &&
                  MakeLink(t + "/b/up", t, true) && MakeLink(t + "/link.jpg", dir.path() + "/out/o.jpg", false);
    // The folder named is read even through a link.
    const std::vector<std::string> throughLink = Walk(t + "/b/away", false);
#ifdef _WIN32
    linked = linked && !throughLink.empty();  // Wine makes links it cannot read through
#else
    ASSERT_TRUE(linked);
#endif
    if (!linked)
        return;
    EXPECT_EQ(throughLink, std::vector<std::string>{t + "/b/away" + s + "o.jpg"});
    // Not followed: the link to a file out of the tree is passed over, and
    // told apart.
    EXPECT_EQ(Walk(t, false), plain);
    std::vector<std::string> links;
    platform::JpegWalk walk;
    walk.link = [&](const std::string& link) {
        links.push_back(link);
        return true;
    };
    platform::WalkJpegFiles(t, false, walk);
    EXPECT_EQ(links, std::vector<std::string>{t + s + "link.jpg"});
    std::vector<std::string> withFile = plain;
    withFile.push_back(t + s + "link.jpg");
    // Followed: the link to a file is taken, the folder out of the tree is
    // read, the one back up is not read again.
    std::vector<std::string> followed = withFile;
    followed.insert(followed.begin() + 3, t + s + "b" + s + "away" + s + "o.jpg");
    EXPECT_EQ(Walk(t, true), followed);
}

// What the walk hands over is identified as the listing found it, by the
// identity an open of the file finds (which a walk's file is checked
// against), on both systems, at any depth.
TEST(DirectoryWalk, EachFileComesWithTheIdentityItsOpenFinds)
{
    TempDir dir;
    for (const char* name : {"a.jpg", "sub/b.JPEG", "sub/deeper/c.jpg", "sub/deeper/\xe7\x85\xa7\xe7\x89\x87.jpg"})
        dir.Write(name, Bytes{0xFF, 0xD8});
    std::vector<std::pair<std::string, CFileIdentity>> listed;
    platform::JpegWalk walk;
    walk.foundListed = [&](const std::string& file, const CFileIdentity* identity) {
        EXPECT_NE(identity, nullptr) << file;
        if (identity)
            listed.emplace_back(file, *identity);
        return true;
    };
    ASSERT_TRUE(platform::WalkJpegFiles(dir.path(), false, walk));
    ASSERT_EQ(listed.size(), 4u);
    std::set<std::uint64_t> indexes;
    for (const auto& [file, identity] : listed) {
        CFile opened(file.c_str(), CFile::modeRead);
        EXPECT_TRUE(opened.GetIdentity() == identity) << file;
        CFileIdentity named;
        EXPECT_TRUE(platform::GetPathIdentity(file, named) && named == identity) << file;
        indexes.insert(identity.index);
    }
    EXPECT_EQ(indexes.size(), 4u);
}

TEST(DirectoryWalk, StopsWhenToldAndReportsWhatItCannotRead)
{
    TempDir dir;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "locked/d.jpg"})
        dir.Write(name, Bytes{0xFF, 0xD8});
    std::vector<std::string> seen;
    platform::JpegWalk walk;
    walk.found = [&](const std::string& file) {
        seen.push_back(file);
        return seen.size() < 2;
    };
    EXPECT_FALSE(platform::WalkJpegFiles(dir.path(), false, walk));
    EXPECT_EQ(seen.size(), 2u);

    std::vector<CFileException> unreadable;
    walk.found = nullptr;
    walk.unreadable = [&](const CFileException& e) {
        unreadable.push_back(e);
        return true;
    };
    EXPECT_TRUE(platform::WalkJpegFiles(dir.path() + "/none", false, walk));
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].m_strFileName, dir.path() + "/none");
    EXPECT_NE(unreadable[0].m_cause, CFileException::none);
#ifndef _WIN32
    EXPECT_EQ(unreadable[0].m_cause, CFileException::fileNotFound);
    ShareFolder(dir.path());
    chmod((dir.path() + "/locked").c_str(), 0700);
    const std::string failure = RunUnprivileged([&]() -> std::string {
        unreadable.clear();
        platform::WalkJpegFiles(dir.path(), false, walk);
        if (unreadable.size() != 1 || unreadable[0].m_strFileName != dir.path() + "/locked"
            || unreadable[0].m_cause != CFileException::accessDenied || unreadable[0].m_lOsError != EACCES)
            return "not reported as access denied";
        return "";
    });
    EXPECT_EQ(failure, "");
#endif
}
