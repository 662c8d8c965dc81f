// The runner both front ends drive: results in order, a held file holding
// back the files after it (and only those), and a last file ending the run
// with the files before it still run.
#include "engine/Runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Numbered : RunItem {
    int n = 0;
};

struct Recorder {
    std::mutex mutex;
    std::vector<int> started;

    std::size_t Started()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return started.size();
    }
};

void AddAll(Runner& runner, int count)
{
    std::vector<RunItemPtr> batch;
    for (int n = 0; n < count; ++n) {
        auto item = std::make_unique<Numbered>();
        item->n = n;
        item->path = "f" + std::to_string(n);
        batch.push_back(std::move(item));
    }
    ASSERT_TRUE(runner.Add(batch, true));
}

// Takes results until the runner is finished; their numbers in the order taken.
std::vector<int> TakeAll(Runner& runner, const std::function<void(const Numbered&)>& each = {})
{
    std::vector<int> taken;
    while (!runner.Finished() || !taken.empty()) {
        std::vector<RunItemPtr> items = runner.Take();
        if (items.empty() && runner.Finished())
            break;
        for (const RunItemPtr& item : items) {
            taken.push_back(static_cast<const Numbered&>(*item).n);
            if (each)
                each(static_cast<const Numbered&>(*item));
        }
        runner.WaitReady(std::chrono::milliseconds(10));
    }
    return taken;
}

}  // namespace

TEST(Runner, AHeldFileHoldsBackTheFilesAfterItUntilReleased)
{
    Recorder record;
    RunnerOptions options;
    options.jobs = 1;
    options.batch = 1;
    Runner runner(options, [&](RunItem& item) {
        const int n = static_cast<Numbered&>(item).n;
        {
            const std::lock_guard<std::mutex> lock(record.mutex);
            record.started.push_back(n);
        }
        RunStep step;
        step.hold = n == 2;
        return step;
    });
    AddAll(runner, 6);
    runner.Close();
    const std::vector<int> taken = TakeAll(runner, [&](const Numbered& item) {
        if (item.n != 2)
            return;
        // As a box would be up: nothing after it starts meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(record.Started(), 3u);
        runner.Release(item.seq);
    });
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Runner, ALastFileEndsTheRunAndThoseBeforeItStillRun)
{
    RunnerOptions options;
    options.jobs = 4;
    options.batch = 1;
    Runner runner(options, [](RunItem& item) {
        const int n = static_cast<Numbered&>(item).n;
        // The earlier, the slower; those after the last take a little too.
        std::this_thread::sleep_for(std::chrono::milliseconds(n < 5 ? 5 * (5 - n) : n > 5 ? 2 : 0));
        RunStep step;
        step.last = n == 5;
        return step;
    });
    AddAll(runner, 40);
    const std::vector<int> taken = TakeAll(runner);  // never closed: the last file ends it
    ASSERT_GE(taken.size(), 6u);
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i], static_cast<int>(i));  // in order, none left out before it
    EXPECT_LT(taken.size(), 40u);
    EXPECT_FALSE(runner.HasRoom());
}

// A run whose first file is on a share takes more files at once (each waits
// on round trips, not on the processor); one on a local disk keeps its jobs.
// The job waits a while for the others to come in, so that the most files
// inside at once is the number of workers.
TEST(Runner, AShareTakesMoreFilesAtOnce)
{
    for (const bool share : {false, true}) {
        std::mutex mutex;
        std::condition_variable changed;
        int inside = 0;
        int most = 0;
        int started = 0;
        std::vector<std::string> asked;
        RunnerOptions options;
        options.jobs = 2;
        options.shareJobs = 6;
        options.batch = 1;
        options.onShare = [&](const std::string& path) {
            const std::lock_guard<std::mutex> lock(mutex);
            asked.push_back(path);
            return share;
        };
        Runner runner(options, [&](RunItem&) {
            std::unique_lock<std::mutex> lock(mutex);
            most = std::max(most, ++inside);
            ++started;
            changed.notify_all();
            // The last few go on without waiting for company.
            changed.wait_for(lock, std::chrono::milliseconds(share ? 10000 : 20),
                             [&] { return inside >= 6 || started == 24; });
            --inside;
            return RunStep();
        });
        AddAll(runner, 24);
        runner.Close();
        EXPECT_EQ(TakeAll(runner).size(), 24u);
        EXPECT_EQ(most, share ? 6 : 2) << share;
        EXPECT_EQ(runner.Jobs(), share ? 6u : 2u);
        EXPECT_EQ(asked, std::vector<std::string>{"f0"}) << "asked once, for the first file";
    }
}
