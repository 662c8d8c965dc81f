#include "cli/Pipeline.h"
#include "cli/System.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace cli {

namespace {

// Files that take microseconds would cost more in hand-overs between the
// threads than in work: paths and results go in batches where many wait.
constexpr std::size_t kReaderBatch = 32;
constexpr std::size_t kWorkerBatch = 16;

struct Slot {
    enum State { Waiting, Done, Dropped };
    Task task;
    State state = Waiting;
};

using SlotPtr = std::shared_ptr<Slot>;

// What the threads share. The reading thread holds it too, since it may be
// left blocked on its input when the run stops.
struct Shared {
    std::mutex mutex;
    std::condition_variable space;   // the reader waits for room in the window
    std::condition_variable work;    // idle workers wait for paths
    std::condition_variable result;  // the caller waits for the oldest result
    std::condition_variable turn;    // jobs wait while one runs alone
    std::deque<SlotPtr> order;       // in flight, in input order
    std::deque<SlotPtr> queue;       // not taken by a worker yet
    std::vector<std::string> taken;  // paths taken by workers and not done
    std::size_t window = 0;
    std::size_t jobs = 1;
    bool readerWaits = false;
    bool readerDone = false;
    bool nulInList = false;
    bool outOfMemory = false;
    std::atomic<std::size_t> idleWorkers{0};
    std::atomic<bool> stop{false};

    // One job runs alone when its file was found locked, perhaps by another
    // job: gate holds the others back before their next file, active
    // counts the jobs inside a file.
    std::atomic<bool> gate{false};
    std::atomic<unsigned> active{0};
    unsigned waiting = 0;  // jobs waiting to run alone
    bool alone = false;

    bool Taken(const std::string& path) const { return std::find(taken.begin(), taken.end(), path) != taken.end(); }

    bool AnyEligible() const
    {
        return std::any_of(queue.begin(), queue.end(), [this](const SlotPtr& s) { return !Taken(s->task.path); });
    }

    // Under the lock: nothing more starts.
    void Stop()
    {
        stop = true;
        for (const SlotPtr& slot : queue)
            slot->state = Slot::Dropped;
        queue.clear();
        space.notify_all();
        work.notify_all();
        result.notify_all();
        turn.notify_all();
    }
};

void ReadAll(Shared& s, Sources& sources)
{
    std::vector<SlotPtr> batch;
    auto publish = [&]() -> bool {
        if (batch.empty())
            return !s.stop;
        std::unique_lock<std::mutex> lock(s.mutex);
        s.readerWaits = true;
        s.space.wait(lock, [&] { return s.stop || s.order.size() < s.window; });
        s.readerWaits = false;
        if (s.stop)
            return false;
        const bool wasEmpty = s.order.empty();
        bool anyJob = false;
        for (SlotPtr& slot : batch) {
            if (slot->task.ready) {
                slot->state = Slot::Done;
            } else {
                s.queue.push_back(slot);
                anyJob = true;
            }
            s.order.push_back(std::move(slot));
        }
        batch.clear();
        if (wasEmpty && s.order.front()->state == Slot::Done)
            s.result.notify_one();
        if (anyJob && s.idleWorkers > 0)
            s.work.notify_all();
        return true;
    };
    const bool whole = sources.Run(
        [&](Task&& task) {
            if (s.stop || Interrupted())
                return false;
            batch.push_back(std::make_shared<Slot>());
            batch.back()->task = std::move(task);
            // At once where a worker has nothing to do.
            return batch.size() < kReaderBatch && s.idleWorkers == 0 ? true : publish();
        },
        [&] { return publish() && !Interrupted(); });  // the input may keep us waiting
    // A NUL ends the list where it is: what came before it runs to its end.
    if (whole || sources.NulInList())
        publish();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.nulInList = sources.NulInList();
}

void Read(const std::shared_ptr<Shared>& shared, const std::shared_ptr<Sources>& sources)
{
    KeepStopRequestsAway();
    Shared& s = *shared;
    try {
        ReadAll(s, *sources);
    } catch (...) {
        // Memory, most likely: what was handed on runs no further.
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.outOfMemory = true;
        if (!s.stop)
            s.Stop();
    }
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.readerDone = true;
    s.work.notify_all();
    s.result.notify_all();
}

void LeaveFile(Shared& s)
{
    s.active.fetch_sub(1);
    if (s.gate) {
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.turn.notify_all();
    }
}

// Counts the job in before it opens a file, unless one runs alone; false
// once the run stops.
bool EnterFile(Shared& s)
{
    for (;;) {
        s.active.fetch_add(1);
        if (!s.gate && !s.stop)
            return true;
        LeaveFile(s);
        if (s.stop)
            return false;
        std::unique_lock<std::mutex> lock(s.mutex);
        s.turn.wait(lock, [&] { return !s.gate || s.stop; });
        if (s.stop)
            return false;
    }
}

FileResult Run(const Slot& slot, const JobOptions& options)
{
    try {
        return RunFile(slot.task.path, slot.task.origin, options);
    } catch (...) {
        FileResult result;
        result.path = slot.task.path;
        result.reason = FailureText(CurrentFailure());
        return result;
    }
}

// The lock may be another job's, on the same file under another name (a
// link, "./a" and "a"): tried again once no other job is inside a file, it
// is another program's only if it fails again.
FileResult RunAlone(Shared& s, const Slot& slot, const JobOptions& options, FileResult first)
{
    std::unique_lock<std::mutex> lock(s.mutex);
    ++s.waiting;
    s.gate = true;
    s.turn.wait(lock, [&] { return s.stop || (s.active == 0 && !s.alone); });
    --s.waiting;
    if (!s.stop) {
        s.alone = true;
        lock.unlock();
        first = Run(slot, options);
        lock.lock();
        s.alone = false;
    }
    if (s.waiting == 0)
        s.gate = false;
    s.turn.notify_all();
    return first;
}

void WorkOn(Shared& s, const JobOptions& options, std::vector<SlotPtr>& mine, std::vector<FileResult>& results)
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            ++s.idleWorkers;
            s.work.wait(lock, [&] { return s.stop || (s.readerDone && s.queue.empty()) || s.AnyEligible(); });
            --s.idleWorkers;
            if (s.stop || !s.AnyEligible())
                return;
            // A share of what waits: many where many wait, so that quick
            // files cost few hand-overs; one where few do, so that slow ones
            // spread over every worker.
            const std::size_t want = std::clamp<std::size_t>(s.queue.size() / (2 * s.jobs), 1, kWorkerBatch);
            for (auto it = s.queue.begin(); it != s.queue.end() && mine.size() < want;) {
                if (s.Taken((*it)->task.path)) {
                    ++it;  // the same path waits until the one before is done
                    continue;
                }
                s.taken.push_back((*it)->task.path);
                mine.push_back(std::move(*it));
                it = s.queue.erase(it);
            }
        }
        for (const SlotPtr& slot : mine) {
            if (Interrupted() || !EnterFile(s))
                break;
            FileResult result = Run(*slot, options);
            LeaveFile(s);
            if (result.heldOpen && s.jobs > 1)
                result = RunAlone(s, *slot, options, std::move(result));
            results.push_back(std::move(result));
        }
        const std::lock_guard<std::mutex> lock(s.mutex);
        for (std::size_t i = 0; i < mine.size(); ++i) {
            s.taken.erase(std::find(s.taken.begin(), s.taken.end(), mine[i]->task.path));
            if (i < results.size()) {
                mine[i]->task.result = std::move(results[i]);
                mine[i]->state = Slot::Done;
            } else {
                mine[i]->state = Slot::Dropped;  // stopped before it
            }
        }
        if (results.size() < mine.size() && !s.stop)
            s.Stop();
        if (s.order.front()->state != Slot::Waiting)
            s.result.notify_one();
        // Paths held back while these ran may go now.
        if (s.idleWorkers > 0 && !s.queue.empty())
            s.work.notify_all();
        mine.clear();
        results.clear();
    }
}

void Work(Shared& s, const JobOptions& options)
{
    KeepStopRequestsAway();
    std::vector<SlotPtr> mine;
    std::vector<FileResult> results;
    try {
        WorkOn(s, options, mine, results);
    } catch (...) {
        // Memory ran out between files (a file's own job catches its
        // failures): the files taken and not done are dropped, and the run
        // stops.
        const std::lock_guard<std::mutex> lock(s.mutex);
        for (std::size_t i = 0; i < mine.size(); ++i) {
            const auto at = std::find(s.taken.begin(), s.taken.end(), mine[i]->task.path);
            if (at != s.taken.end())
                s.taken.erase(at);
            if (mine[i]->state == Slot::Waiting)
                mine[i]->state = Slot::Dropped;
        }
        s.outOfMemory = true;
        if (!s.stop)
            s.Stop();
    }
}

}  // namespace

namespace {

// Delivers the results in order until every thread is done with the run.
RunEnd Deliver(Shared& s, const Delivery& delivery)
{
    RunEnd end = RunEnd::Finished;
    std::vector<SlotPtr> ready;
    std::unique_lock<std::mutex> lock(s.mutex);
    auto tick = [&] {
        if (delivery.tick && !delivery.tick() && end == RunEnd::Finished)
            end = RunEnd::Stopped;
    };
    for (;;) {
        while (!s.order.empty() && s.order.front()->state != Slot::Waiting) {
            ready.push_back(std::move(s.order.front()));
            s.order.pop_front();
        }
        if (!ready.empty()) {
            if (s.readerWaits)
                s.space.notify_one();
            lock.unlock();
            // After a stop too: a file finished after it was worked on all the
            // same, and is counted.
            for (const SlotPtr& slot : ready)
                if (slot->state != Slot::Dropped && !delivery.result(slot->task.result) && end == RunEnd::Finished)
                    end = RunEnd::Stopped;
            ready.clear();
            tick();
            lock.lock();
            if (end == RunEnd::Stopped && !s.stop)
                s.Stop();
            continue;
        }
        if (s.order.empty() && (s.readerDone || s.stop))
            break;
        if (!s.stop && Interrupted())
            s.Stop();
        if (s.stop && end == RunEnd::Finished)
            end = RunEnd::Interrupted;
        s.result.wait_for(lock, std::chrono::milliseconds(100), [&] {
            return (!s.order.empty() && s.order.front()->state != Slot::Waiting)
                   || (s.order.empty() && (s.readerDone || s.stop));
        });
        lock.unlock();
        tick();
        lock.lock();
        if (end == RunEnd::Stopped && !s.stop)
            s.Stop();
    }
    return end;
}

}  // namespace

RunEnd RunPipeline(std::shared_ptr<Sources> sources, unsigned jobs, const JobOptions& options,
                   const Delivery& delivery)
{
    auto shared = std::make_shared<Shared>();
    Shared& s = *shared;
    s.jobs = jobs;
    // Enough paths ahead to keep every worker busy while the oldest is slow.
    s.window = std::max<std::size_t>(64, std::size_t{16} * jobs);
    std::thread reader(Read, shared, std::move(sources));
    std::vector<std::thread> workers;
    RunEnd end = RunEnd::Finished;
    try {
        for (unsigned i = 0; i < jobs; ++i)
            workers.emplace_back(Work, std::ref(s), std::cref(options));
        end = Deliver(s, delivery);
    } catch (...) {
        // Memory, or no thread to be had: the jobs under way finish, no
        // other starts.
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.outOfMemory = true;
        if (!s.stop)
            s.Stop();
    }
    for (std::thread& worker : workers)
        worker.join();
    std::unique_lock<std::mutex> lock(s.mutex);
    const bool readerDone = s.readerDone;
    const bool nulInList = s.nulInList;
    const bool outOfMemory = s.outOfMemory;
    lock.unlock();
    // A reader still waiting for input (a pipe that has not ended) is left
    // to the end of the program; it holds what it uses.
    if (readerDone)
        reader.join();
    else
        reader.detach();
    if (outOfMemory)
        return RunEnd::OutOfMemory;
    if ((end == RunEnd::Finished || end == RunEnd::Interrupted) && Interrupted())
        return RunEnd::Interrupted;
    if (end == RunEnd::Finished && nulInList)
        return RunEnd::NulInList;
    return end;
}

}  // namespace cli
