// The runner both front ends drive: results in order, a held file holding
// back the files after it (and only those), a last file ending the run with
// the files before it still run, and one file under two names never run
// twice at once, for any number of workers and any batch.
#include "engine/Runner.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The one file that two items name differently.
constexpr int kTwin = 1;

struct Numbered : RunItem {
    int n = 0;
};

void AddAll(Runner& runner, int count, const std::function<std::string(int)>& keyOf = {})
{
    std::vector<RunItemPtr> batch;
    for (int n = 0; n < count; ++n) {
        auto item = std::make_unique<Numbered>();
        item->n = n;
        item->path = "f" + std::to_string(n);
        if (keyOf)
            item->key = keyOf(n);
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

// A run whose first file is on a share takes more files at once (each waits
// on round trips, not on the processor); one on a local disk keeps its jobs.
// The job waits for the others to come in, so that the most files inside at
// once is the number of workers.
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
            // Each waits until as many are inside as there are workers; the
            // last few go on without waiting for company.
            changed.wait(lock, [&] { return inside >= (share ? 6 : 2) || started == 24; });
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

namespace {

enum class Promise { Hold, Last, SameFile };

const char* Name(Promise p) { return p == Promise::Hold ? "hold" : p == Promise::Last ? "last" : "same file"; }

// What the jobs saw, in the order it happened.
struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> entered;  // items by the order their jobs began
    std::vector<std::string> broken;
    int inside = 0;
    bool twinInside = false;  // item 0 (the twin's first name) is inside
    std::thread::id heldOn;   // the worker that ran item 5
    bool heldDone = false;    // item 5's job has returned
    bool heldTaken = false;   // the front end has its result: the runner recorded it
    bool released = false;
    int returned = 0;  // jobs that have returned
    bool allIn = false;  // every item has been handed to the runner

    void Broke(const std::string& what)
    {
        broken.push_back(what);
    }
};

// Waits until every worker but skip sleeps with nothing it may start, or
// (a runner that breaks its promise) every job but skip has returned.
void AwaitQuiet(Runner& runner, Watch& w, int items, std::size_t skip = 0)
{
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(w.mutex);
            if (w.returned + static_cast<int>(skip) >= items)
                return;
        }
        if (runner.IdleWorkers() + skip >= runner.Jobs())
            return;
        std::this_thread::yield();
    }
}

}  // namespace

// Each promise over workers x batch. Item 5 holds (until released) or is the
// last; items 0 and 1 are one file under two names. Files after item 5 that
// began before it ended may run; none may begin after it ended on the worker
// that ran it; the twin's second
// name may not begin while its first is inside.
TEST(Runner, ItsPromisesHoldForAnyWorkersAndBatch)
{
    TempDir dir;
    const std::string twin = dir.Write("dup/f.jpg", Bytes{0xFF, 0xD8});
    constexpr int kItems = 48;
    constexpr int kHeld = 5;
    for (const Promise promise : {Promise::Hold, Promise::Last, Promise::SameFile})
        for (const unsigned jobs : {1u, 2u, 4u, 8u})
            for (const std::size_t batch : {std::size_t{1}, std::size_t{3}, std::size_t{16}}) {
                SCOPED_TRACE(std::string(Name(promise)) + ", " + std::to_string(jobs) + " jobs, batch " +
                             std::to_string(batch));
                Watch w;
                RunnerOptions options;
                options.jobs = jobs;
                options.batch = batch;
                Runner* running = nullptr;
                Runner runner(options, [&](RunItem& item) {
                    const int n = static_cast<Numbered&>(item).n;
                    std::unique_lock<std::mutex> lock(w.mutex);
                    w.entered.push_back(n);
                    w.changed.notify_all();
                    ++w.inside;
                    if (promise != Promise::SameFile && n > kHeld) {
                        // Only the worker that ran it can tell "began after it
                        // ended" without a race: another may have been let start
                        // before it ended and reach this line after its result
                        // was handed back.
                        const bool sameWorker = w.heldDone && w.heldOn == std::this_thread::get_id();
                        if (!w.released && sameWorker)
                            w.Broke("item " + std::to_string(n) + " began after the " + Name(promise) + " file ended");
                        // Those that began before it wait until it is handed
                        // back, so that a runner that goes on shows it.
                        if (!sameWorker)
                            w.changed.wait(lock, [&] { return w.heldTaken; });
                    }
                    if (promise == Promise::SameFile && n == kTwin && w.twinInside)
                        w.Broke("the file's second name began while its first was inside");
                    if (promise == Promise::SameFile && n == 0) {
                        // Inside until every other worker can go no further.
                        w.twinInside = true;
                        w.changed.wait(lock, [&] { return w.allIn; });
                        lock.unlock();
                        AwaitQuiet(*running, w, kItems, 1);
                        lock.lock();
                        w.twinInside = false;
                    }
                    RunStep step;
                    if (n == kHeld) {
                        w.heldOn = std::this_thread::get_id();
                        w.heldDone = true;
                        step.hold = promise == Promise::Hold;
                        step.last = promise == Promise::Last;
                    }
                    --w.inside;
                    ++w.returned;
                    return step;
                });
                running = &runner;
                // The twin's first name alone first, so that no worker takes
                // both names in one batch.
                std::vector<RunItemPtr> items;
                for (int n = 0; n < kItems; ++n) {
                    auto item = std::make_unique<Numbered>();
                    item->n = n;
                    item->path = n == 0 ? twin : n == kTwin ? dir.path() + "/./dup/f.jpg" : "f" + std::to_string(n);
                    if (n <= kTwin && promise == Promise::SameFile)
                        item->key = FileKey(item->path);
                    items.push_back(std::move(item));
                }
                std::vector<RunItemPtr> first;
                first.push_back(std::move(items.front()));
                items.erase(items.begin());
                ASSERT_TRUE(runner.Add(first, true));
                if (promise == Promise::SameFile) {
                    std::unique_lock<std::mutex> lock(w.mutex);
                    w.changed.wait(lock, [&] { return !w.entered.empty(); });
                }
                ASSERT_TRUE(runner.Add(items, true));
                runner.Close();
                {
                    const std::lock_guard<std::mutex> lock(w.mutex);
                    w.allIn = true;
                }
                w.changed.notify_all();

                const std::vector<int> taken = TakeAll(runner, [&](const Numbered& item) {
                    if (item.n != kHeld)
                        return;
                    {
                        const std::lock_guard<std::mutex> lock(w.mutex);
                        w.heldTaken = true;
                    }
                    w.changed.notify_all();
                    if (promise != Promise::Hold)
                        return;
                    // As a box would be up: the run goes as far as it may.
                    AwaitQuiet(runner, w, kItems);
                    {
                        const std::lock_guard<std::mutex> lock(w.mutex);
                        w.released = true;
                    }
                    runner.Release(item.seq);
                });
                EXPECT_EQ(w.broken, std::vector<std::string>());
                // In order, none up to the last left out; after it only those
                // that had begun, each handed back.
                ASSERT_GE(taken.size(), static_cast<std::size_t>(kHeld + 1));
                for (std::size_t i = 0; i <= kHeld; ++i)
                    EXPECT_EQ(taken[i], static_cast<int>(i));
                EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
                if (promise == Promise::Last) {
                    std::vector<int> begun;
                    for (const int n : w.entered)
                        if (n > kHeld)
                            begun.push_back(n);
                    std::sort(begun.begin(), begun.end());
                    EXPECT_EQ(std::vector<int>(taken.begin() + kHeld + 1, taken.end()), begun);
                    EXPECT_LT(begun.size(), jobs);
                } else {
                    EXPECT_EQ(taken.size(), static_cast<std::size_t>(kItems));
                }
            }
}

// One file under two names whose key could not be had: the job finds it
// locked by the other name's job, and runs it again alone, once no other job
// is in a file; meanwhile none begins.
TEST(Runner, AFileFoundLockedRunsAgainAlone)
{
    TempDir dir;
    const std::string path = dir.Write("dup/f.jpg", Bytes{0xFF, 0xD8});
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    bool twinInside = false, secondEntered = false;
    std::vector<int> runs;  // item and whether it ran alone, as n or -1 - n
    std::vector<std::string> broken;
    RunnerOptions options;
    options.jobs = 4;
    options.batch = 1;
    Runner runner(options, [&](RunItem& item) {
        const int n = static_cast<Numbered&>(item).n;
        std::unique_lock<std::mutex> lock(mutex);
        ++inside;
        RunStep step;
        if (n == 0) {
            twinInside = true;
            changed.notify_all();
            changed.wait(lock, [&] { return secondEntered; });  // the other name finds it locked
            twinInside = false;
        } else if (n == 1) {
            const bool retry = secondEntered;
            secondEntered = true;
            changed.notify_all();
            step.heldOpen = twinInside;
            if (retry && inside != 1)
                broken.push_back("another job was inside while it ran alone");
            runs.push_back(retry ? -2 : 1);
        }
        --inside;
        return step;
    });
    std::vector<RunItemPtr> batch;
    for (int n = 0; n < 24; ++n) {
        auto item = std::make_unique<Numbered>();
        item->n = n;
        item->path = n == 0 ? path : n == 1 ? dir.path() + "/./dup/f.jpg" : "f" + std::to_string(n);
        batch.push_back(std::move(item));
        if (n == 0) {
            // Alone, and inside before the other name is handed in.
            ASSERT_TRUE(runner.Add(batch, true));
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return twinInside; });
        }
    }
    ASSERT_TRUE(runner.Add(batch, true));
    runner.Close();
    EXPECT_EQ(TakeAll(runner).size(), 24u);
    EXPECT_EQ(runs, (std::vector<int>{1, -2}));  // locked once, then run alone
    EXPECT_EQ(broken, std::vector<std::string>());
}

// What the front ends key the items by: one file under two names is one key;
// another file another; a file that cannot be reached none (its path then).
TEST(Runner, FileKeyIsTheFileNotItsName)
{
    TempDir dir;
    const std::string a = dir.Write("dup/f.jpg", Bytes{0xFF, 0xD8});
    const std::string b = dir.Write("dup/g.jpg", Bytes{0xFF, 0xD8});
    EXPECT_NE(FileKey(a), "");
    EXPECT_EQ(FileKey(a), FileKey(dir.path() + "/./dup/f.jpg"));
    EXPECT_NE(FileKey(a), FileKey(b));
    EXPECT_EQ(FileKey(dir.path() + "/dup/missing.jpg"), "");
}

// Files a worker hands on that only it ends (as a journal's workers write
// their own files): it ends them before it waits for anything, for a file,
// for the same file under another name, or to run a file alone, so a run
// never stalls on them, and each ends on the thread that started it.
TEST(Runner, FilesHandedOnAndEndedByTheirOwnWorkerBeforeItWaits)
{
    for (const bool stop : {false, true}) {
        constexpr int kItems = 150;
        std::mutex mutex;
        std::vector<int> ran;
        std::atomic<bool> firstHeld{false};
        Runner* self = nullptr;
        // Each worker's files handed on, by the thread that handed them.
        std::map<std::thread::id, std::vector<Numbered*>> handedOn;
        RunnerOptions options;
        options.jobs = 3;
        options.batch = 4;
        options.beforeWait = [&] {
            std::vector<RunItem*> all;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                std::vector<Numbered*>& mine = handedOn[std::this_thread::get_id()];
                all.assign(mine.begin(), mine.end());
                mine.clear();
            }
            if (!all.empty())  // (workers wait before self is set)
                self->FinishAll(all);
        };
        Runner runner(options, [&](RunItem& item) {
            Numbered& numbered = static_cast<Numbered&>(item);
            RunStep step;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (std::find(ran.begin(), ran.end(), numbered.n) == ran.end())
                    ran.push_back(numbered.n);
            }
            // One file found locked once: run again alone, which waits for
            // every file under way, those handed on among them (or, after a
            // stop, not again).
            if (numbered.n == 40 && !firstHeld.exchange(true)) {
                step.heldOpen = true;
                return step;
            }
            if (numbered.n % 4 == 0)
                return step;  // ends here
            {
                const std::lock_guard<std::mutex> lock(mutex);
                handedOn[std::this_thread::get_id()].push_back(&numbered);
            }
            step.later = true;
            return step;
        });
        self = &runner;
        // One file under many names.
        AddAll(runner, kItems, [](int n) { return n % 10 == 5 ? "same file" : ""; });
        runner.Close();
        const std::vector<int> taken = TakeAll(runner, [&](const Numbered& item) {
            if (stop && item.n == 20)
                runner.Stop();
        });
        runner.Join();
        std::vector<int> sorted = ran;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(taken, sorted) << stop;
        if (!stop) {
            EXPECT_EQ(taken.size(), static_cast<std::size_t>(kItems));
        }
    }
}

// A job may hand its file on (to wait for its record) and go on: the file
// ends when Finish is called, from another thread, before or after the job
// has returned, and its result still comes in its place. A stop drops none
// of them, and Join waits for them all.
TEST(Runner, FilesHandedOnEndWhenFinishedInTheirPlace)
{
    for (const bool stop : {false, true}) {
        constexpr int kItems = 120;
        std::mutex mutex;
        std::condition_variable came;
        std::vector<Numbered*> waiting;  // handed on, not finished yet
        std::vector<int> ran;            // items whose job ran
        bool closing = false;
        Runner* self = nullptr;
        RunnerOptions options;
        options.jobs = 3;
        options.batch = 4;
        Runner runner(options, [&](RunItem& item) {
            Numbered& numbered = static_cast<Numbered&>(item);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                ran.push_back(numbered.n);
            }
            RunStep step;
            if (numbered.n % 3 == 0)
                return step;  // ends here
            numbered.key = "later";
            step.later = true;
            if (numbered.n % 3 == 1) {
                self->Finish(item, RunStep());  // before the job has returned
            } else {
                const std::lock_guard<std::mutex> lock(mutex);
                waiting.push_back(&numbered);
                came.notify_all();
            }
            return step;
        });
        self = &runner;
        // Finishes the waiting files in bunches, the newest first, each bunch
        // at once.
        std::thread finisher([&] {
            std::unique_lock<std::mutex> lock(mutex);
            for (;;) {
                came.wait_for(lock, std::chrono::milliseconds(1), [&] { return closing || waiting.size() >= 5; });
                std::vector<Numbered*> now;
                now.swap(waiting);
                lock.unlock();
                std::vector<RunItem*> all;
                for (auto it = now.rbegin(); it != now.rend(); ++it) {
                    (*it)->path = "finished";
                    all.push_back(*it);
                }
                runner.FinishAll(all);
                lock.lock();
                if (closing && waiting.empty())
                    return;
            }
        });
        AddAll(runner, kItems);
        runner.Close();
        std::vector<int> taken = TakeAll(runner, [&](const Numbered& item) {
            if (item.n % 3 == 2) {
                EXPECT_EQ(item.path, "finished") << item.n;
            }
            if (stop && item.n == 10)
                runner.Stop();
        });
        runner.Join();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            closing = true;
            came.notify_all();
        }
        finisher.join();
        // Every file whose job ran, handed on or not, and only those, in order.
        std::sort(ran.begin(), ran.end());
        EXPECT_EQ(taken, ran) << stop;
        if (!stop)
            EXPECT_EQ(taken.size(), static_cast<std::size_t>(kItems));
        else
            EXPECT_GE(taken.size(), 11u);
    }
}
