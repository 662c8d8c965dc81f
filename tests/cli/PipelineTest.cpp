// The command line's threads in-process, where ThreadSanitizer sees them:
// results in the order of the paths for any number of jobs, and one file
// named twice judged once at a time, never failed for the other's write.
#include "cli/Pipeline.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace cli;

TEST(Pipeline, ResultsInOrderAndOneFileUnderTwoNamesOnceAtATime)
{
    for (const unsigned jobs : {1u, 4u, 16u}) {
        SCOPED_TRACE(jobs);
        TempDir dir;
        Options options;
        options.mode = JobMode::Correct;
        // The same file twice among others, by two names, near each other.
        for (int i = 0; i < 40; ++i) {
            if (i == 10) {
                dir.Write("dup/f.jpg", MakeExifJpeg(40, 30, 1, 1));
                options.paths.push_back(dir.path() + "/dup/f.jpg");
                options.paths.push_back(dir.path() + "/./dup/f.jpg");
            }
            options.paths.push_back(dir.Write("f" + std::to_string(100 + i) + ".jpg", MakeExifJpeg(40, 30, 1, 1)));
        }
        JobOptions job;
        job.mode = JobMode::Correct;
        std::vector<FileResult> results;
        Delivery delivery;
        delivery.result = [&](const FileResult& result) {
            results.push_back(result);
            return true;
        };
        const RunEnd end = RunPipeline(std::make_shared<Sources>(options, nullptr), jobs, job, delivery);
        EXPECT_EQ(end, RunEnd::Finished);
        ASSERT_EQ(results.size(), options.paths.size());
        for (std::size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(results[i].path, options.paths[i]);
            const bool second = options.paths[i] == dir.path() + "/./dup/f.jpg";
            EXPECT_EQ(results[i].verdict, second ? Verdict::Right : Verdict::Corrected) << results[i].path << " "
                                                                                          << results[i].reason;
        }
        EXPECT_EQ(ReadFileBytes(dir.path() + "/dup/f.jpg"), MakeExifJpeg(40, 30, 40, 30));
    }
}
