#include "cli/Pipeline.h"
#include "cli/System.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cli {

namespace {

struct Slot {
    enum State { Waiting, Done, Dropped };
    Task task;
    State state = Waiting;
};

// What the threads share. The reading thread holds it too, since it may be
// left blocked on its input when the run stops.
struct Shared {
    std::mutex mutex;
    std::condition_variable space;   // the reader waits for room in the window
    std::condition_variable work;    // workers wait for a path
    std::condition_variable result;  // the caller waits for the oldest result
    std::deque<std::shared_ptr<Slot>> order;  // in flight, in input order
    std::deque<std::shared_ptr<Slot>> queue;  // not taken by a worker yet
    std::vector<std::string> running;         // paths being worked on
    std::size_t waiting = 0;                  // jobs waiting to run again alone
    bool alone = false;                       // one job runs with no other
    std::size_t window = 0;
    bool readerDone = false;
    bool stop = false;

    // The first queued path not being worked on now.
    std::deque<std::shared_ptr<Slot>>::iterator Eligible()
    {
        return std::find_if(queue.begin(), queue.end(), [this](const std::shared_ptr<Slot>& slot) {
            return std::find(running.begin(), running.end(), slot->task.path) == running.end();
        });
    }

    // Under the lock: nothing more starts.
    void Stop()
    {
        stop = true;
        for (const std::shared_ptr<Slot>& slot : queue)
            slot->state = Slot::Dropped;
        queue.clear();
        space.notify_all();
        work.notify_all();
        result.notify_all();
    }
};

void Read(const std::shared_ptr<Shared>& shared, const std::shared_ptr<Sources>& sources)
{
    sources->Run([&](Task&& task) {
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->space.wait(lock, [&] { return shared->stop || shared->order.size() < shared->window; });
        if (shared->stop || Interrupted())
            return false;
        auto slot = std::make_shared<Slot>();
        slot->task = std::move(task);
        if (slot->task.ready) {
            slot->state = Slot::Done;
            shared->result.notify_one();
        } else {
            shared->queue.push_back(slot);
            shared->work.notify_one();
        }
        shared->order.push_back(std::move(slot));
        return true;
    });
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->readerDone = true;
    shared->work.notify_all();
    shared->result.notify_all();
}

FileResult Run(const Slot& slot, const JobOptions& options)
{
    try {
        return RunFile(slot.task.path, slot.task.origin, options);
    } catch (...) {
        FileResult result;
        result.path = slot.task.path;
        result.reason = FailureText(std::current_exception());
        return result;
    }
}

void Work(Shared& shared, const JobOptions& options)
{
    for (;;) {
        std::shared_ptr<Slot> slot;
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            shared.work.wait(lock, [&] {
                return shared.stop || (shared.readerDone && shared.queue.empty())
                       || (!shared.alone && shared.waiting == 0 && shared.Eligible() != shared.queue.end());
            });
            if (shared.stop || shared.queue.empty())
                return;
            if (Interrupted()) {
                shared.Stop();
                return;
            }
            const auto next = shared.Eligible();
            slot = *next;
            shared.queue.erase(next);
            shared.running.push_back(slot->task.path);
        }
        FileResult result = Run(*slot, options);
        std::unique_lock<std::mutex> lock(shared.mutex);
        if (result.heldOpen && !shared.stop) {
            // The lock may be another job's, on the same file under another
            // name (a link, ./a and a): tried again once no other job holds a
            // file, it is another program's only if it fails again.
            ++shared.waiting;
            shared.work.notify_all();
            shared.work.wait(lock, [&] {
                return shared.stop || (shared.running.size() == shared.waiting && !shared.alone);
            });
            --shared.waiting;
            if (!shared.stop) {
                shared.alone = true;
                lock.unlock();
                result = Run(*slot, options);
                lock.lock();
                shared.alone = false;
            }
        }
        shared.running.erase(std::find(shared.running.begin(), shared.running.end(), slot->task.path));
        slot->task.result = std::move(result);
        slot->state = Slot::Done;
        shared.result.notify_one();
        shared.work.notify_all();  // a path that was held back may go now
    }
}

}  // namespace

RunEnd RunPipeline(std::shared_ptr<Sources> sources, unsigned jobs, const JobOptions& options,
                   const Delivery& delivery)
{
    auto shared = std::make_shared<Shared>();
    // Enough paths ahead to keep every worker busy while the oldest is slow.
    shared->window = std::max<std::size_t>(64, std::size_t{16} * jobs);
    std::thread reader(Read, shared, std::move(sources));
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < jobs; ++i)
        workers.emplace_back(Work, std::ref(*shared), std::cref(options));

    RunEnd end = RunEnd::Finished;
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
        while (!shared->order.empty() && shared->order.front()->state != Slot::Waiting) {
            const std::shared_ptr<Slot> slot = std::move(shared->order.front());
            shared->order.pop_front();
            shared->space.notify_one();
            if (slot->state == Slot::Dropped || end == RunEnd::Stopped)
                continue;
            lock.unlock();
            const bool delivered = delivery.result(slot->task.result);
            lock.lock();
            if (!delivered) {
                end = RunEnd::Stopped;
                shared->Stop();
            }
        }
        if (shared->order.empty() && (shared->readerDone || shared->stop))
            break;
        if (!shared->stop && Interrupted())
            shared->Stop();
        if (shared->stop && end == RunEnd::Finished)
            end = RunEnd::Interrupted;
        shared->result.wait_for(lock, std::chrono::milliseconds(100), [&] {
            return (!shared->order.empty() && shared->order.front()->state != Slot::Waiting)
                   || (shared->order.empty() && (shared->readerDone || shared->stop));
        });
        lock.unlock();
        if (delivery.tick)
            delivery.tick();
        lock.lock();
    }
    const bool readerDone = shared->readerDone;
    lock.unlock();

    for (std::thread& worker : workers)
        worker.join();
    // A reader still waiting for input (a pipe that has not ended) is left
    // to the end of the program; it holds what it uses.
    if (readerDone)
        reader.join();
    else
        reader.detach();
    if (end == RunEnd::Finished && Interrupted())
        end = RunEnd::Interrupted;
    return end;
}

}  // namespace cli
