#include "engine/Runner.h"
#include "platform/files/Directory.h"
#include "platform/files/Storage.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <set>
#include <thread>

struct RunSlot {
    enum State { Waiting, Later, Done, Dropped };  // Later: handed on by its job
    RunItemPtr item;
    State state = Waiting;
    // Finish came before the job that handed the file on had returned.
    bool ended = false;
    RunStep endStep;
};

namespace {

using SlotPtr = std::shared_ptr<RunSlot>;
constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

const std::string& KeyOf(const RunItem& item) { return item.key.empty() ? item.path : item.key; }

}  // namespace

std::string FileKey(const std::string& path)
{
    CFileIdentity identity;
    if (!platform::GetPathIdentity(path, identity))
        return std::string();
    return FileKey(identity);
}

std::string FileKey(const CFileIdentity& identity)
{
    return std::to_string(identity.volume) + ":" + std::to_string(identity.index);
}

// Everything here is under mutex; the runner's atomics only mirror it for
// readers that take no lock.
struct Runner::Shared {
    std::mutex mutex;
    std::condition_variable space;   // the front end waits for room in the window
    std::condition_variable work;    // idle workers wait for items
    std::condition_variable result;  // the front end waits for the oldest result
    std::condition_variable turn;    // jobs wait while one runs alone; WaitBetweenFiles
    std::deque<SlotPtr> order;       // in flight, in order
    std::deque<SlotPtr> queue;       // not taken by a worker yet, in order
    std::vector<std::string> taken;  // keys of the items taken by workers and not done
    std::vector<std::thread> workers;
    std::size_t window = 0;
    std::uint64_t next = 0;
    bool closed = false;
    bool stop = false;
    bool outOfMemory = false;
    // Items after holdAt wait to be started until released; items after
    // lastAt are never started. Both are recorded as the file ends.
    std::set<std::uint64_t> holds;
    std::uint64_t holdAt = kNone;
    std::uint64_t lastAt = kNone;
    // The first file handed in to be run, whose storage sizes the run; sized:
    // a worker has taken it on.
    std::string firstPath;
    bool haveFirst = false;
    bool sized = false;

    // One job runs alone when its file was found locked, perhaps by another
    // job: while gate is up no job enters a file, active counts the jobs
    // inside one.
    bool gate = false;
    unsigned active = 0;
    unsigned later = 0;    // of them, files handed on by their jobs
    unsigned waiting = 0;  // jobs waiting to run alone
    bool alone = false;

    // No more items come in.
    bool NoMoreIn() const { return closed || stop || lastAt != kNone; }
    // The run is over: no more come, and every item handed in is done or
    // dropped.
    bool Over() const { return NoMoreIn() && order.empty(); }
    // A worker has nothing more to do.
    bool WorkOver() const { return stop || (NoMoreIn() && queue.empty()); }

    // Whether the item may start now, as far as holds and the last file go.
    bool MayStart(const RunItem& item) const { return !stop && item.seq <= holdAt && item.seq <= lastAt; }

    bool Taken(const RunItem& item) const
    {
        return std::find(taken.begin(), taken.end(), KeyOf(item)) != taken.end();
    }

    bool AnyEligible() const
    {
        for (const SlotPtr& slot : queue) {
            if (!MayStart(*slot->item))
                return false;
            if (!Taken(*slot->item))
                return true;
        }
        return false;
    }

    bool FrontReady() const
    {
        return !order.empty() && (order.front()->state == RunSlot::Done || order.front()->state == RunSlot::Dropped);
    }

    void Untake(const RunItem& item)
    {
        const auto at = std::find(taken.begin(), taken.end(), KeyOf(item));
        if (at != taken.end())
            taken.erase(at);
    }

    // An item taken and not started goes back to its place in the queue, or
    // is dropped when nothing after it may start any more.
    void GiveBack(const SlotPtr& slot)
    {
        Untake(*slot->item);
        if (stop || slot->item->seq > lastAt) {
            slot->state = RunSlot::Dropped;
            return;
        }
        const auto at = std::lower_bound(queue.begin(), queue.end(), slot->item->seq,
                                         [](const SlotPtr& s, std::uint64_t seq) { return s->item->seq < seq; });
        queue.insert(at, slot);
    }

    // Nothing after seq starts.
    void Last(std::uint64_t seq)
    {
        lastAt = std::min(lastAt, seq);
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [&](const SlotPtr& slot) {
                                       if (slot->item->seq <= lastAt)
                                           return false;
                                       slot->state = RunSlot::Dropped;
                                       return true;
                                   }),
                    queue.end());
        space.notify_all();
        work.notify_all();
        result.notify_all();
    }
};

Runner::Runner(const RunnerOptions& options, Job job)
    : m_options(options), m_job(std::move(job)), m_s(std::make_unique<Shared>())
{
    m_options.jobs = std::max(1u, m_options.jobs);
    m_options.batch = std::max<std::size_t>(1, m_options.batch);
    m_s->window = RunWindow(m_options.jobs);
    try {
        const std::lock_guard<std::mutex> lock(m_s->mutex);
        for (unsigned i = 0; i < m_options.jobs; ++i) {
            m_s->workers.emplace_back([this] { Work(); });
            m_jobs.fetch_add(1, std::memory_order_relaxed);
        }
    } catch (...) {
        Stop();
        Join();
        throw;
    }
}

Runner::~Runner()
{
    Stop();
    Join();
}

void Runner::Join()
{
    // A worker may still be adding workers (a share seen) while we wait.
    for (;;) {
        std::vector<std::thread> workers;
        {
            const std::lock_guard<std::mutex> lock(m_s->mutex);
            workers.swap(m_s->workers);
        }
        if (workers.empty())
            break;
        for (std::thread& worker : workers)
            if (worker.joinable())
                worker.join();
    }
    Shared& s = *m_s;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.turn.wait(lock, [&] { return s.later == 0; });
}

// Looked at once, on a worker, so that a share that is slow to answer keeps
// no front end waiting: on a share more workers are started, and the window
// grows with them. The files under way meanwhile go on.
void Runner::SizeFor(const std::string& firstPath)
{
    const bool share = m_options.onShare ? m_options.onShare(firstPath) : platform::IsOnShare(firstPath);
    if (!share)
        return;
    Shared& s = *m_s;
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (s.stop || s.lastAt != kNone)
        return;
    while (m_jobs.load(std::memory_order_relaxed) < m_options.shareJobs) {
        try {
            s.workers.emplace_back([this] { Work(); });
        } catch (...) {
            break;  // no more threads to be had: those there are go on
        }
        m_jobs.fetch_add(1, std::memory_order_relaxed);
    }
    s.window = RunWindow(m_jobs.load(std::memory_order_relaxed));
    s.space.notify_all();
}

bool Runner::HasRoom() const
{
    const std::lock_guard<std::mutex> lock(m_s->mutex);
    return !m_s->NoMoreIn() && m_s->order.size() < m_s->window;
}

bool Runner::Add(std::vector<RunItemPtr>& batch, bool wait)
{
    Shared& s = *m_s;
    std::unique_lock<std::mutex> lock(s.mutex);
    // Items may still come after Close (the front end's own order of calls);
    // not after a stop or a last file.
    auto refused = [&] { return s.stop || s.lastAt != kNone; };
    if (wait)
        s.space.wait(lock, [&] { return refused() || s.order.size() < s.window; });
    if (refused() || s.order.size() >= s.window)
        return false;
    if (batch.empty())
        return true;
    // Made before anything moves, so that memory running out leaves the
    // batch whole.
    std::vector<SlotPtr> slots;
    slots.reserve(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i)
        slots.push_back(std::make_shared<RunSlot>());
    if (!s.haveFirst && m_options.shareJobs > m_options.jobs)
        for (const RunItemPtr& item : batch)
            if (!item->ready) {
                s.firstPath = item->path;
                s.haveFirst = true;
                break;
            }
    const bool wasEmpty = s.order.empty();
    bool anyJob = false;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        SlotPtr& slot = slots[i];
        slot->item = std::move(batch[i]);
        slot->item->seq = s.next++;
        if (slot->item->ready) {
            slot->state = RunSlot::Done;
        } else {
            s.queue.push_back(slot);
            anyJob = true;
        }
        s.order.push_back(std::move(slot));
    }
    batch.clear();
    const bool ready = wasEmpty && s.order.front()->state == RunSlot::Done;
    if (ready)
        s.result.notify_all();
    if (anyJob && m_idleWorkers.load(std::memory_order_relaxed) > 0)
        s.work.notify_all();
    lock.unlock();
    if (ready && m_options.wake)
        m_options.wake();
    return true;
}

void Runner::Close()
{
    {
        // Once: a front end that polls may say it again and again.
        const std::lock_guard<std::mutex> lock(m_s->mutex);
        if (m_s->closed)
            return;
        m_s->closed = true;
        m_s->work.notify_all();
        m_s->result.notify_all();
    }
    if (m_options.wake)
        m_options.wake();
}

std::vector<RunItemPtr> Runner::Take()
{
    Shared& s = *m_s;
    std::vector<SlotPtr> ready;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        while (s.FrontReady()) {
            ready.push_back(std::move(s.order.front()));
            s.order.pop_front();
        }
        if (!ready.empty())
            s.space.notify_all();
    }
    std::vector<RunItemPtr> items;
    items.reserve(ready.size());
    for (const SlotPtr& slot : ready)
        if (slot->state == RunSlot::Done)
            items.push_back(std::move(slot->item));
    return items;
}

void Runner::WaitReady(std::chrono::milliseconds most)
{
    Shared& s = *m_s;
    std::unique_lock<std::mutex> lock(s.mutex);
    if (StopRequested())
        StopLocked();
    s.result.wait_for(lock, most, [&] { return s.FrontReady() || s.Over(); });
    // A request that came meanwhile: a front end that only waits for results
    // (its workers asleep, its input blocked) still sees the run end.
    if (StopRequested())
        StopLocked();
}

bool Runner::Finished() const
{
    const std::lock_guard<std::mutex> lock(m_s->mutex);
    return m_s->Over();
}

bool Runner::Stopped() const { return m_stopped.load() || StopRequested(); }

void Runner::StopLocked()
{
    Shared& s = *m_s;
    if (s.stop)
        return;
    s.stop = true;
    m_stopped.store(true);
    for (const SlotPtr& slot : s.queue)
        slot->state = RunSlot::Dropped;
    s.queue.clear();
    s.space.notify_all();
    s.work.notify_all();
    s.result.notify_all();
    s.turn.notify_all();
}

void Runner::Stop()
{
    {
        const std::lock_guard<std::mutex> lock(m_s->mutex);
        StopLocked();
    }
    if (m_options.wake)
        m_options.wake();
}

void Runner::Release(std::uint64_t seq)
{
    Shared& s = *m_s;
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.holds.erase(seq);
    s.holdAt = s.holds.empty() ? kNone : *s.holds.begin();
    s.work.notify_all();
}

void Runner::OutOfMemory()
{
    {
        const std::lock_guard<std::mutex> lock(m_s->mutex);
        m_s->outOfMemory = true;
    }
    Stop();
}

bool Runner::RanOutOfMemory() const
{
    const std::lock_guard<std::mutex> lock(m_s->mutex);
    return m_s->outOfMemory;
}

void Runner::WaitBetweenFiles()
{
    Shared& s = *m_s;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.turn.wait(lock, [&] { return s.active == 0 && !s.alone; });
}

// The front end's beforeWait, without the lock; called and returning with
// it held.
void Runner::BeforeWait(std::unique_lock<std::mutex>& lock)
{
    if (!m_options.beforeWait)
        return;
    lock.unlock();
    m_options.beforeWait();
    lock.lock();
}

// The lock may be another job's, on the same file under another name that
// its key did not tell (its status could not be had): tried again once no
// other job is inside a file, it is another program's only if it fails again.
// Called and returning with the lock held.
RunStep Runner::RunAlone(std::unique_lock<std::mutex>& lock, RunItem& item, RunStep first)
{
    Shared& s = *m_s;
    // Files this worker handed on count as under way: ended first.
    BeforeWait(lock);
    ++s.waiting;
    s.gate = true;
    s.turn.wait(lock, [&] { return s.stop || (s.active == 0 && !s.alone); });
    --s.waiting;
    if (!s.stop) {
        s.alone = true;
        lock.unlock();
        first = m_job(item);
        lock.lock();
        s.alone = false;
    }
    if (s.waiting == 0)
        s.gate = false;
    s.turn.notify_all();
    return first;
}

// Records the file's end, with the lock held; true when the front end is to
// be woken.
bool Runner::End(RunSlot& slot, const RunStep& step)
{
    Shared& s = *m_s;
    // Recorded as the file ends; done first, so that nothing that
    // follows (memory for a hold) can drop a file the job ran.
    slot.state = RunSlot::Done;
    s.Untake(*slot.item);
    bool wake = false;
    if (step.last) {
        s.Last(slot.item->seq);
        wake = true;
    }
    if (s.FrontReady()) {
        s.result.notify_all();
        wake = true;
    }
    // The same file under another key may go now.
    if (m_idleWorkers.load(std::memory_order_relaxed) > 0 && !s.queue.empty())
        s.work.notify_all();
    if (step.hold) {
        s.holds.insert(slot.item->seq);
        s.holdAt = *s.holds.begin();
        wake = true;
    }
    return wake;
}

void Runner::Finish(RunItem& item, RunStep step)
{
    FinishAll({&item}, step);
}

void Runner::FinishAll(const std::vector<RunItem*>& items, RunStep step)
{
    step.later = false;
    step.heldOpen = false;
    Shared& s = *m_s;
    std::unique_lock<std::mutex> lock(s.mutex);
    unsigned ended = 0;
    bool wake = false;
    for (RunItem* item : items) {
        const auto at = std::lower_bound(s.order.begin(), s.order.end(), item->seq,
                                         [](const SlotPtr& slot, std::uint64_t seq) { return slot->item->seq < seq; });
        if (at == s.order.end() || (*at)->item.get() != item)
            continue;
        RunSlot& slot = **at;
        if (slot.state == RunSlot::Waiting) {
            // Its job has not returned yet: the worker ends it when it does.
            slot.ended = true;
            slot.endStep = step;
            continue;
        }
        if (slot.state != RunSlot::Later)
            continue;
        --s.active;
        ++ended;
        wake = End(slot, step) || wake;
    }
    if (ended == 0)
        return;
    if (wake && m_options.wake) {
        lock.unlock();
        m_options.wake();
        lock.lock();
    }
    // Last: Join may let the runner go once no file is handed on.
    s.later -= ended;
    s.turn.notify_all();
}

void Runner::WorkOn(std::vector<std::shared_ptr<RunSlot>>& mine)
{
    Shared& s = *m_s;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        // Counted idle only while asleep with nothing it may start: all of
        // them idle is a run that can go no further until told.
        bool before = true;
        while (!s.WorkOver() && !s.AnyEligible()) {
            if (before) {
                BeforeWait(lock);
                before = false;
                continue;  // what it ended may have let a file go
            }
            m_idleWorkers.fetch_add(1, std::memory_order_relaxed);
            s.work.wait(lock);
            m_idleWorkers.fetch_sub(1, std::memory_order_relaxed);
            before = true;
        }
        if (!s.AnyEligible())
            return;
        // A share of what waits: many where many wait, so that quick files
        // cost few hand-overs; one where few do, so that slow ones spread
        // over every worker.
        const std::size_t want =
            std::clamp<std::size_t>(s.queue.size() / (2 * m_jobs.load(std::memory_order_relaxed)), 1, m_options.batch);
        mine.reserve(want);
        for (auto it = s.queue.begin(); it != s.queue.end() && mine.size() < want;) {
            if (!s.MayStart(*(*it)->item))
                break;  // after a held file: not before it is released
            if (s.Taken(*(*it)->item)) {
                ++it;  // the same file waits until the one before is done
                continue;
            }
            s.taken.push_back(KeyOf(*(*it)->item));
            mine.push_back(std::move(*it));
            it = s.queue.erase(it);
        }
        // The first worker to take files looks at the run's first file.
        if (s.haveFirst && !s.sized) {
            s.sized = true;
            const std::string firstPath = s.firstPath;
            lock.unlock();
            SizeFor(firstPath);
            lock.lock();
        }
        std::size_t started = 0;
        for (; started < mine.size(); ++started) {
            RunSlot& slot = *mine[started];
            if (StopRequested())
                StopLocked();
            // Before each file, whatever this worker's batch: a stop, a hold
            // or a last file recorded meanwhile by any worker, and a job
            // running alone.
            if (s.gate && !s.stop)
                BeforeWait(lock);
            s.turn.wait(lock, [&] { return !s.gate || s.stop; });
            if (!s.MayStart(*slot.item))
                break;
            ++s.active;
            lock.unlock();
            RunStep step = m_job(*slot.item);
            lock.lock();
            if (step.later && slot.ended)
                step = slot.endStep;
            if (!step.later) {
                --s.active;
                s.turn.notify_all();
                if (step.heldOpen && m_jobs.load(std::memory_order_relaxed) > 1) {
                    step = RunAlone(lock, *slot.item, step);
                    if (step.later && slot.ended)
                        step = slot.endStep;
                    else if (step.later)
                        ++s.active;
                }
            }
            if (step.later) {
                // Still under way, its key taken, until Finish.
                ++s.later;
                slot.state = RunSlot::Later;
                continue;
            }
            if (End(slot, step) && m_options.wake) {
                lock.unlock();
                m_options.wake();
                lock.lock();
            }
        }
        for (std::size_t i = started; i < mine.size(); ++i)
            s.GiveBack(mine[i]);
        if (started < mine.size() && !s.queue.empty())
            s.work.notify_all();
        mine.clear();
    }
}

void Runner::Work()
{
    if (m_options.threadStart)
        m_options.threadStart();
    std::vector<SlotPtr> mine;
    try {
        WorkOn(mine);
    } catch (...) {
        // Memory ran out between files (the job catches its own): the items
        // taken and not started are dropped, those done stay done, and the
        // run stops.
        Shared& s = *m_s;
        {
            const std::lock_guard<std::mutex> lock(s.mutex);
            for (const SlotPtr& slot : mine) {
                if (slot->state != RunSlot::Waiting)
                    continue;
                s.Untake(*slot->item);
                slot->state = RunSlot::Dropped;
            }
            s.outOfMemory = true;
            StopLocked();
        }
        if (m_options.wake)
            m_options.wake();
    }
    if (m_options.beforeWait)
        m_options.beforeWait();
}
