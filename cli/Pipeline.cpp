#include "cli/Pipeline.h"
#include "cli/System.h"
#include "engine/Runner.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cli {

namespace {

// Files that take microseconds would cost more in hand-overs between the
// threads than in work: paths go to the runner in batches where many wait.
constexpr std::size_t kReaderBatch = 32;

struct Item : RunItem {
    Task task;
};

// What the reading thread shares with the caller. The reading thread holds
// it, and the runner, since it may be left blocked on its input when the run
// stops.
struct ReaderState {
    std::atomic<bool> done{false};
    std::atomic<bool> nulInList{false};
};

void ReadAll(Runner& runner, Sources& sources)
{
    std::vector<RunItemPtr> batch;
    auto publish = [&]() -> bool {
        if (batch.empty())
            return !runner.Stopped();
        return runner.Add(batch, true);
    };
    const bool whole = sources.Run(
        [&](Task&& task) {
            if (runner.Stopped())
                return false;
            auto item = std::make_unique<Item>();
            item->path = task.path;
            item->ready = task.ready;
            // The same file named twice (dup/f.jpg, ./dup/f.jpg, a link) is
            // run once at a time; a walked file is keyed as listed.
            if (task.identified)
                item->key = FileKey(task.listed);
            else if (!task.ready)
                item->key = FileKey(task.path);
            item->task = std::move(task);
            batch.push_back(std::move(item));
            // At once where a worker has nothing to do.
            return batch.size() < kReaderBatch && !runner.WorkersIdle() ? true : publish();
        },
        [&] { return publish() && !runner.Stopped(); });  // the input may keep us waiting
    // A NUL ends the list where it is: what came before it runs to its end.
    if (whole || sources.NulInList())
        publish();
}

void Read(const std::shared_ptr<Runner>& runner, const std::shared_ptr<ReaderState>& state,
          const std::shared_ptr<Sources>& sources)
{
    KeepStopRequestsAway();
    try {
        ReadAll(*runner, *sources);
    } catch (...) {
        // Memory, most likely: what was handed on runs no further.
        runner->OutOfMemory();
    }
    state->nulInList = sources->NulInList();
    state->done = true;
    runner->Close();
}

// Files written once their records reached the disk, gathered by the thens
// a worker runs at once and handed to the runner together at the last of
// them (one hand-over, not one a file).
struct WrittenLater {
    Runner* runner = nullptr;  // set before the first item goes in
    std::mutex mutex;
    std::vector<RunItem*> items;

    void Add(RunItem& item, bool last)
    {
        std::vector<RunItem*> now;
        bool gathered = true;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            try {
                items.push_back(&item);
            } catch (...) {
                gathered = false;  // no memory to gather it in: it goes alone
            }
            if (last)
                now.swap(items);
        }
        if (!gathered)
            runner->Finish(item, RunStep());
        if (!now.empty())
            runner->FinishAll(now);
    }
};

RunStep WorkOnItem(RunItem& runItem, const JobOptions& options, WrittenLater& later)
{
    Item& item = static_cast<Item&>(runItem);
    RunStep step;
    try {
        // A file whose record goes to the journal is written once the
        // record is on the disk, by this worker between its next files; it
        // goes on to the next meanwhile.
        if (!ResultOfFileNow(item.task.path, item.task.origin, options,
                             item.task.identified ? &item.task.listed : nullptr, item.task.result,
                             [&item, &later](FileResult&& result, bool last) {
                                 item.task.result = std::move(result);
                                 later.Add(item, last);
                             })) {
            step.later = true;
            return step;
        }
    } catch (...) {
        item.task.result = FileResult();
        item.task.result.path = item.task.path;
        item.task.result.reason = FailureText(CurrentFailure());
    }
    step.heldOpen = item.task.result.heldOpen;
    return step;
}

// Writes this worker's files whose records reached the disk meanwhile.
RunStep WorkOnItemAndDue(RunItem& runItem, const JobOptions& options, WrittenLater& later)
{
    const RunStep step = WorkOnItem(runItem, options, later);
    if (options.journal)
        options.journal->RunDue();
    return step;
}

// Delivers the results in order until every item is done with.
RunEnd Deliver(Runner& runner, const Delivery& delivery)
{
    RunEnd end = RunEnd::Finished;
    auto tick = [&] {
        if (delivery.tick && !delivery.tick() && end == RunEnd::Finished)
            end = RunEnd::Stopped;
    };
    for (;;) {
        std::vector<RunItemPtr> ready = runner.Take();
        if (!ready.empty()) {
            // After a stop too: a file finished after it was worked on all the
            // same, and is counted.
            for (const RunItemPtr& item : ready)
                if (!delivery.result(static_cast<const Item&>(*item).task.result) && end == RunEnd::Finished)
                    end = RunEnd::Stopped;
            ready.clear();
            tick();
            if (end == RunEnd::Stopped && !runner.Stopped())
                runner.Stop();
            continue;
        }
        if (runner.Finished())
            break;
        if (runner.Stopped() && end == RunEnd::Finished)
            end = RunEnd::Interrupted;
        runner.WaitReady(std::chrono::milliseconds(100));
        tick();
        if (end == RunEnd::Stopped && !runner.Stopped())
            runner.Stop();
    }
    return end;
}

}  // namespace

RunEnd RunPipeline(std::shared_ptr<Sources> sources, unsigned jobs, const JobOptions& options,
                   const Delivery& delivery)
{
    RunnerOptions runnerOptions;
    runnerOptions.jobs = jobs != 0 ? jobs : kDefaultJobs;
    runnerOptions.shareJobs = jobs != 0 ? 0 : kShareJobs;
    runnerOptions.threadStart = KeepStopRequestsAway;
    runnerOptions.stopRequest = &StopRequestFlag();
    // A worker ends the files it handed to the journal before it waits.
    if (engine::WriteAhead* journal = options.journal)
        runnerOptions.beforeWait = [journal] { journal->RunAll(); };
    std::shared_ptr<Runner> runner;
    WrittenLater later;
    try {
        runner = std::make_shared<Runner>(runnerOptions, [&options, &later](RunItem& item) {
            return WorkOnItemAndDue(item, options, later);
        });
        later.runner = runner.get();
    } catch (...) {
        return RunEnd::OutOfMemory;  // memory, or no thread to be had
    }
    auto state = std::make_shared<ReaderState>();
    std::thread reader;
    RunEnd end = RunEnd::Finished;
    try {
        reader = std::thread(Read, runner, state, std::move(sources));
        end = Deliver(*runner, delivery);
    } catch (...) {
        // Memory, or no thread to be had: the jobs under way finish, no
        // other starts.
        runner->OutOfMemory();
    }
    runner->Join();
    const bool readerDone = state->done;
    const bool nulInList = state->nulInList;
    const bool outOfMemory = runner->RanOutOfMemory();
    // A reader still waiting for input (a pipe that has not ended) is left
    // to the end of the program; it holds what it uses.
    if (reader.joinable()) {
        if (readerDone)
            reader.join();
        else
            reader.detach();
    }
    if (outOfMemory)
        return RunEnd::OutOfMemory;
    if ((end == RunEnd::Finished || end == RunEnd::Interrupted) && runner->StopRequested())
        return RunEnd::Interrupted;
    if (end == RunEnd::Finished && nulInList)
        return RunEnd::NulInList;
    return end;
}

}  // namespace cli
