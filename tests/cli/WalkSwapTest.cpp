// A walk whose folders and files are swapped for links, or for others moved
// into their place, between their listing and their opening, as another
// program could: nothing outside the tree is opened for writing, and each
// swap is told (a link passed over, or a file changed).
#include "cli/FileResult.h"
#include "cli/Sources.h"
#include "platform/files/Directory.h"
#include "platform/files/Paths.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// The results of a run over the paths, each file's job run as soon as the
// walk hands it on: after the walk's hook, before anything else is listed.
std::map<std::string, cli::FileResult> RunWalk(const std::vector<std::string>& paths)
{
    cli::Options options;
    options.mode = JobMode::Correct;
    options.recursive = true;
    options.paths = paths;
    JobOptions job;
    job.mode = JobMode::Correct;
    std::map<std::string, cli::FileResult> results;
    cli::Sources sources(options, nullptr);
    sources.Run([&](cli::Task&& task) {
        const cli::FileResult result =
            task.ready ? task.result
                       : cli::ResultOfFile(task.path, task.origin, job, task.identified ? &task.listed : nullptr);
        EXPECT_EQ(results.count(task.path), 0u) << "reached twice: " << task.path;
        results[task.path] = result;
        return true;
    });
    return results;
}

}  // namespace

// The identities the listing gives are what the opens find, on both
// systems: a folder or file moved away and another moved into its place is
// not worked on.
TEST(CliWalk, AFolderOrFileSwappedForAnotherAfterListingIsNotWorkedOn)
{
    const TempDir dir;
    const std::string d = dir.path();
    const std::string s(1, platform::kPathSeparator);
    const Bytes stale = MakeExifJpeg(40, 30, 1, 1);
    const Bytes fixed = MakeExifJpeg(40, 30, 40, 30);
    for (const char* name : {"tree/a.jpg", "tree/b/victim.jpg", "tree/c.jpg", "tree/d.jpg", "outside/victim.jpg",
                             "outside/c.jpg"})
        dir.Write(name, stale);
    const std::string tree = d + "/tree";
    namespace fs = std::filesystem;
    platform::SetWalkHook([&](const std::string& path) {
        if (path == tree + s + "b") {
            fs::rename(fs::u8path(path), fs::u8path(d + "/b-moved"));
            fs::rename(fs::u8path(d + "/outside"), fs::u8path(path));
        } else if (path == tree + s + "c.jpg") {
            fs::rename(fs::u8path(path), fs::u8path(d + "/c-moved.jpg"));
            fs::rename(fs::u8path(tree + "/b/c.jpg"), fs::u8path(path));
        }
    });
    std::map<std::string, cli::FileResult> results = RunWalk({tree});
    platform::SetWalkHook(nullptr);

    EXPECT_EQ(results.size(), 4u);
    for (const char* name : {"a.jpg", "d.jpg"}) {
        EXPECT_EQ(static_cast<int>(results[tree + s + name].verdict), static_cast<int>(cli::Verdict::Corrected));
        EXPECT_TRUE(ReadFileBytes(tree + s + name) == fixed) << name;
    }
    // The folder read would be another: passed over as a link would be.
    EXPECT_EQ(static_cast<int>(results[tree + s + "b"].verdict), static_cast<int>(cli::Verdict::Skipped));
    EXPECT_EQ(results[tree + s + "b"].reason, "link");
    EXPECT_EQ(results[tree + s + "c.jpg"].reason, "changed since it was measured; run again");
    for (const std::string& other : {tree + "/b/victim.jpg", tree + "/c.jpg", d + "/b-moved/victim.jpg",
                                     d + "/c-moved.jpg"})
        EXPECT_TRUE(ReadFileBytes(other) == stale) << other;
}

#ifndef _WIN32
TEST(CliWalk, AFolderOrFileSwappedForALinkAfterListingIsPassedOver)
{
    const TempDir dir;
    const std::string d = dir.path();
    const Bytes stale = MakeExifJpeg(40, 30, 1, 1);
    const Bytes fixed = MakeExifJpeg(40, 30, 40, 30);
    for (const char* name : {"tree/a.jpg", "tree/b/victim.jpg", "tree/c.jpg", "tree/d.jpg", "outside/victim.jpg",
                             "outside/c.jpg"})
        dir.Write(name, stale);
    platform::SetWalkHook([&](const std::string& path) {
        if (path == d + "/tree/b") {  // a folder listed, then swapped before it is read
            std::rename(path.c_str(), (d + "/b-moved").c_str());
            ASSERT_EQ(symlink((d + "/outside").c_str(), path.c_str()), 0);
        } else if (path == d + "/tree/c.jpg") {  // a file listed, then swapped before it is opened
            ASSERT_EQ(unlink(path.c_str()), 0);
            ASSERT_EQ(symlink((d + "/outside/c.jpg").c_str(), path.c_str()), 0);
        }
    });
    std::map<std::string, cli::FileResult> results = RunWalk({d + "/tree"});
    platform::SetWalkHook(nullptr);

    EXPECT_EQ(results.size(), 4u);
    EXPECT_EQ(static_cast<int>(results[d + "/tree/a.jpg"].verdict), static_cast<int>(cli::Verdict::Corrected));
    EXPECT_EQ(static_cast<int>(results[d + "/tree/d.jpg"].verdict), static_cast<int>(cli::Verdict::Corrected));
    for (const std::string& link : {d + "/tree/b", d + "/tree/c.jpg"}) {
        EXPECT_EQ(static_cast<int>(results[link].verdict), static_cast<int>(cli::Verdict::Skipped)) << link;
        EXPECT_EQ(results[link].reason, "link") << link;
    }
    EXPECT_TRUE(ReadFileBytes(d + "/outside/victim.jpg") == stale);
    EXPECT_TRUE(ReadFileBytes(d + "/outside/c.jpg") == stale);
    EXPECT_TRUE(ReadFileBytes(d + "/tree/a.jpg") == fixed);
}

TEST(CliWalk, TheSameFolderReachedByTwoArgumentsIsReadOnce)
{
    const TempDir dir;
    const std::string d = dir.path();
    dir.Write("tree/sub/a.jpg", MakeExifJpeg(40, 30, 40, 30));
    dir.Write("other/b.jpg", MakeExifJpeg(40, 30, 40, 30));
    ASSERT_EQ(symlink((d + "/tree/sub").c_str(), (d + "/again").c_str()), 0);
    const std::map<std::string, cli::FileResult> results = RunWalk({d + "/tree", d + "/again", d + "/other"});
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(results.count(d + "/tree/sub/a.jpg"), 1u);
    EXPECT_EQ(results.count(d + "/other/b.jpg"), 1u);
}
#endif
