// The per-file job run over many files at once, the results handed back in
// the order the files came: a bounded window of files is in flight, so a
// list of any length takes the same memory, and a slow file system (a
// share, where every request is a round trip) keeps every worker busy.
// Each front end drives it with its own rules: the command line goes on
// after a file error, the dialog ends its run there and holds the workers
// while a box is up.
//
// Its promises, for any number of workers and any batch: a stop takes effect
// between files (no file is started after it, and the files under way finish
// whole, their results still handed back); no file after a held one starts
// until it is released, and none after a last one at all, from the moment
// that file ends; two items that are the same file never run at once (the
// later waits); and a file the job ran is never dropped from the results.
#pragma once

#include "platform/files/File.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Threads when a front end is not told how many, as the benchmark measured
// on a local disk (2,000 camera files, 2 cores; docs/performance.md): warm, 8
// came within 10% of the fastest (2 or 4); cold, within 7% of the fastest
// (16), where 4 took 20 to 40% longer. A cold file costs five times a warm one.
constexpr unsigned kDefaultJobs = 8;
// Threads when the first file of a run is on a share (platform/files/
// Storage.h) and a front end is not told how many: there a file waits on
// about a dozen round trips to the server and hardly on the processor, so
// twice the files in flight take half the time (docs/performance.md), and a
// NAS serves that many clients' requests at once anyway.
constexpr unsigned kShareJobs = 16;

// How many items may be in flight at once (handed in and not yet taken
// back): enough to keep every worker busy while the oldest is slow.
constexpr std::size_t RunWindow(unsigned jobs) { return std::max<std::size_t>(64, std::size_t{16} * jobs); }

// One file to run, as the front end keeps it: it derives its own item.
struct RunItem {
    virtual ~RunItem() = default;
    std::string path;
    // What makes two items the same file, whatever their names (the file
    // layer's device and inode, as FileKey gives it); empty: the path. Items
    // with the same key run one after the other.
    std::string key;
    bool ready = false;      // its result is known already: it is not run
    std::uint64_t seq = 0;   // its place in the run, set by the runner
};
using RunItemPtr = std::unique_ptr<RunItem>;

// What the job tells the runner after a file.
struct RunStep {
    // The file was found locked, perhaps by another job on the same file
    // under another name: it is run again once no other job is in a file.
    bool heldOpen = false;
    // No file after this one is started until Release(seq).
    bool hold = false;
    // No file after this one is started at all; those before still are.
    bool last = false;
    // The job handed the file on (to wait, held, for its record): it is done
    // when Finish is called for it, with the step it ends with. Until then it
    // counts as a file under way, and the worker goes on to the next.
    bool later = false;
};

struct RunnerOptions {
    unsigned jobs = kDefaultJobs;
    // Workers instead when the first file run is on a share; no more than
    // jobs keeps jobs wherever the files are.
    unsigned shareJobs = 0;
    // Whether a path is on a share; the file layer's answer when not set.
    std::function<bool(const std::string&)> onShare;
    // Items a worker takes at once where many wait (fewer hand-overs).
    std::size_t batch = 16;
    // Runs on each worker before its first file.
    std::function<void()> threadStart;
    // Runs on a worker before it waits for anything, and before it ends:
    // files it handed on that only it ends (RunStep::later) are ended there.
    std::function<void()> beforeWait;
    // A front end's request to stop where Stop cannot be called (a signal
    // handler may only store to a lock-free atomic): nonzero stops the run.
    // The runner reads it before each file and in WaitReady; Stopped() is
    // true once it is set.
    const std::atomic<int>* stopRequest = nullptr;
    // Called (from any thread) when the oldest result is ready, the run
    // holds, or the run is over: a front end that polls looks sooner.
    std::function<void()> wake;
};

class Runner {
public:
    // job runs on the workers, one item at a time; it must not throw.
    using Job = std::function<RunStep(RunItem&)>;

    Runner(const RunnerOptions& options, Job job);  // starts the workers; throws if none can be had
    ~Runner();                                       // stops, then waits for the workers
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The front end's side that hands items in, in order.
    bool HasRoom() const;
    // Moves the batch in; wait: until there is room. False (the batch left
    // as it is) when the run has stopped, or has no room and wait is false.
    bool Add(std::vector<RunItemPtr>& batch, bool wait);
    // No more items.
    void Close();
    // Workers asleep with no item they may start (read without the lock: a
    // hint while the run goes on, exact once nothing changes it).
    std::size_t IdleWorkers() const { return m_idleWorkers.load(); }
    bool WorkersIdle() const { return IdleWorkers() > 0; }

    // The side that takes the results: those done since the last call, in
    // order, without those dropped by a stop.
    std::vector<RunItemPtr> Take();
    // Waits until Take has something, the run is over, or the time is up.
    void WaitReady(std::chrono::milliseconds most);
    // The run is over: every item handed in is done or dropped, and no more
    // come (closed, stopped, or a last file ran).
    bool Finished() const;

    // The run's one stop: no file starts after it.
    void Stop();
    // Stopped, or asked to by the front end's request (options' stopRequest).
    bool Stopped() const;
    bool StopRequested() const { return m_options.stopRequest && m_options.stopRequest->load() != 0; }
    // Ends a file its job handed on (RunStep::later), from any thread, even
    // before the job has returned; step as the job would have returned it
    // (later and heldOpen not taken).
    void Finish(RunItem& item, RunStep step);
    // The same for several at once, each with step: one hand-over for all.
    void FinishAll(const std::vector<RunItem*>& items, RunStep step = RunStep());
    // Lets files after a held one start again.
    void Release(std::uint64_t seq);
    // Memory ran out on the front end's side: stops the run, noted.
    void OutOfMemory();
    bool RanOutOfMemory() const;
    // Blocks until no worker is in a file (for a program about to end).
    void WaitBetweenFiles();
    // Waits for the workers to leave, and for the files handed on to end
    // (after a stop, or once finished).
    void Join();
    // Workers running the files: jobs, or shareJobs once a share was seen.
    unsigned Jobs() const { return m_jobs.load(); }

    struct Shared;

private:
    void Work();
    void WorkOn(std::vector<std::shared_ptr<struct RunSlot>>& mine);
    RunStep RunAlone(std::unique_lock<std::mutex>& lock, RunItem& item, RunStep first);
    void BeforeWait(std::unique_lock<std::mutex>& lock);
    bool End(RunSlot& slot, const RunStep& step);
    void SizeFor(const std::string& firstPath);
    void StopLocked();

    RunnerOptions m_options;
    Job m_job;
    std::unique_ptr<Shared> m_s;
    // Every other shared state is under Shared::mutex. These two are read
    // without it, as hints whose staleness costs nothing (relaxed); they are
    // written under it.
    std::atomic<std::size_t> m_idleWorkers{0};
    std::atomic<unsigned> m_jobs{0};
    // Set under the lock with the stop itself and never cleared: Stopped()
    // reads it without the lock, and whatever acts on it takes the lock.
    std::atomic<bool> m_stopped{false};
};

// The key of a file for RunItem::key: its device and inode (volume and file
// index on Windows), or empty when its status cannot be had (the runner then
// keys the item by its path, and the job reports what it meets).
std::string FileKey(const std::string& path);
// The same key from an identity already had (a walk's listing).
std::string FileKey(const CFileIdentity& identity);
