#include "engine/Runner.h"
#include "platform/files/Storage.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

struct RunSlot {
    enum State { Waiting, Done, Dropped };
    RunItemPtr item;
    State state = Waiting;
};

namespace {

using SlotPtr = std::shared_ptr<RunSlot>;
constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

}  // namespace

struct Runner::Shared {
    std::mutex mutex;
    std::condition_variable space;   // the front end waits for room in the window
    std::condition_variable work;    // idle workers wait for items
    std::condition_variable result;  // the front end waits for the oldest result
    std::condition_variable turn;    // jobs wait while one runs alone
    std::deque<SlotPtr> order;       // in flight, in order
    std::deque<SlotPtr> queue;       // not taken by a worker yet
    std::vector<std::string> taken;  // paths taken by workers and not done
    std::vector<std::thread> workers;
    std::size_t window = 0;
    std::uint64_t next = 0;
    bool closed = false;
    bool outOfMemory = false;
    // Items after holdAt wait to be taken until released; items after
    // lastAt are never run.
    std::set<std::uint64_t> holds;
    std::uint64_t holdAt = kNone;
    std::atomic<std::uint64_t> lastAt{kNone};  // read by the workers between files
    // The first file handed in to be run, whose storage sizes the run; sized:
    // a worker has taken it on.
    std::string firstPath;
    bool haveFirst = false;
    bool sized = false;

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
        for (const SlotPtr& slot : queue) {
            if (slot->item->seq > holdAt)
                return false;
            if (!Taken(slot->item->path))
                return true;
        }
        return false;
    }

    const std::atomic<bool>* stop = nullptr;

    void LeaveFile()
    {
        active.fetch_sub(1);
        if (gate) {
            const std::lock_guard<std::mutex> lock(mutex);
            turn.notify_all();
        }
    }

    // Counts the job in before it opens a file, unless one runs alone;
    // false once the run stops.
    bool EnterFile()
    {
        for (;;) {
            active.fetch_add(1);
            if (!gate && !*stop)
                return true;
            LeaveFile();
            if (*stop)
                return false;
            std::unique_lock<std::mutex> lock(mutex);
            turn.wait(lock, [&] { return !gate || *stop; });
            if (*stop)
                return false;
        }
    }
    bool FrontReady() const { return !order.empty() && order.front()->state != RunSlot::Waiting; }

    // Under the lock: nothing after seq starts.
    void Last(std::uint64_t seq)
    {
        lastAt = std::min(lastAt.load(), seq);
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
    m_s->stop = &m_stop;
    m_options.jobs = std::max(1u, m_options.jobs);
    m_options.batch = std::max<std::size_t>(1, m_options.batch);
    m_s->window = RunWindow(m_options.jobs);
    try {
        const std::lock_guard<std::mutex> lock(m_s->mutex);
        for (unsigned i = 0; i < m_options.jobs; ++i) {
            m_s->workers.emplace_back([this] { Work(); });
            ++m_jobs;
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
            return;
        for (std::thread& worker : workers)
            if (worker.joinable())
                worker.join();
    }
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
    if (m_stop || s.lastAt != kNone)
        return;
    while (m_jobs < m_options.shareJobs) {
        try {
            s.workers.emplace_back([this] { Work(); });
        } catch (...) {
            break;  // no more threads to be had: those there are go on
        }
        ++m_jobs;
    }
    s.window = RunWindow(m_jobs);
    s.space.notify_all();
}

bool Runner::HasRoom() const
{
    const std::lock_guard<std::mutex> lock(m_s->mutex);
    return !m_stop && m_s->lastAt == kNone && !m_s->closed && m_s->order.size() < m_s->window;
}

bool Runner::Add(std::vector<RunItemPtr>& batch, bool wait)
{
    Shared& s = *m_s;
    std::unique_lock<std::mutex> lock(s.mutex);
    if (wait)
        s.space.wait(lock, [&] { return m_stop || s.lastAt != kNone || s.order.size() < s.window; });
    if (m_stop || s.lastAt != kNone || s.order.size() >= s.window)
        return false;
    if (batch.empty())
        return true;
    // Made before anything moves, so that memory running out leaves the
    // batch whole.
    std::vector<SlotPtr> slots;
    slots.reserve(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i)
        slots.push_back(std::make_shared<RunSlot>());
    const bool wasEmpty = s.order.empty();
    bool anyJob = false;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        SlotPtr& slot = slots[i];
        slot->item = std::move(batch[i]);
        slot->item->seq = s.next++;
        if (slot->item->ready) {
            slot->state = RunSlot::Done;
        } else {
            if (!s.haveFirst && m_options.shareJobs > m_options.jobs) {
                s.firstPath = slot->item->path;
                s.haveFirst = true;
            }
            s.queue.push_back(slot);
            anyJob = true;
        }
        s.order.push_back(std::move(slot));
    }
    batch.clear();
    const bool ready = wasEmpty && s.order.front()->state == RunSlot::Done;
    if (ready)
        s.result.notify_all();
    if (anyJob && m_idleWorkers > 0)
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
    s.result.wait_for(lock, most, [&] { return s.FrontReady() || (s.order.empty() && (s.closed || m_stop)); });
}

bool Runner::Finished() const
{
    const std::lock_guard<std::mutex> lock(m_s->mutex);
    return m_s->order.empty() && (m_s->closed || m_stop || m_s->lastAt != kNone);
}

void Runner::StopLocked()
{
    Shared& s = *m_s;
    if (m_stop)
        return;
    m_stop = true;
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
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(m_s->mutex);
            if (m_s->active == 0 && !m_s->alone)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The lock may be another job's, on the same file under another name (a
// link, "./a" and "a"): tried again once no other job is inside a file, it
// is another program's only if it fails again.
RunStep Runner::RunAlone(RunItem& item, RunStep first)
{
    Shared& s = *m_s;
    std::unique_lock<std::mutex> lock(s.mutex);
    ++s.waiting;
    s.gate = true;
    s.turn.wait(lock, [&] { return m_stop || (s.active == 0 && !s.alone); });
    --s.waiting;
    if (!m_stop) {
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

void Runner::WorkOn(std::vector<std::shared_ptr<RunSlot>>& mine, std::vector<RunStep>& steps)
{
    Shared& s = *m_s;
    for (;;) {
        std::string firstPath;
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            ++m_idleWorkers;
            s.work.wait(lock, [&] { return m_stop || ((s.closed || s.lastAt != kNone) && s.queue.empty()) || s.AnyEligible();
            });
            --m_idleWorkers;
            if (m_stop || !s.AnyEligible())
                return;
            // A share of what waits: many where many wait, so that quick
            // files cost few hand-overs; one where few do, so that slow ones
            // spread over every worker.
            const std::size_t want =
                std::clamp<std::size_t>(s.queue.size() / (2 * m_jobs.load()), 1, m_options.batch);
            for (auto it = s.queue.begin(); it != s.queue.end() && mine.size() < want;) {
                if ((*it)->item->seq > s.holdAt)
                    break;  // after a held file: not before it is released
                if (s.Taken((*it)->item->path)) {
                    ++it;  // the same path waits until the one before is done
                    continue;
                }
                s.taken.push_back((*it)->item->path);
                mine.push_back(std::move(*it));
                it = s.queue.erase(it);
            }
            // The first worker to take files looks at the run's first file.
            if (s.haveFirst && !s.sized) {
                s.sized = true;
                firstPath = s.firstPath;
            }
        }
        if (!firstPath.empty())
            SizeFor(firstPath);
        bool interrupted = false;
        for (const SlotPtr& slot : mine) {
            if (m_options.interrupted && m_options.interrupted()) {
                interrupted = true;
                break;
            }
            if (slot->item->seq > s.lastAt || !s.EnterFile())
                break;
            RunStep step = m_job(*slot->item);
            s.LeaveFile();
            if (step.heldOpen && m_jobs > 1)
                step = RunAlone(*slot->item, step);
            steps.push_back(step);
        }
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(s.mutex);
            for (std::size_t i = 0; i < mine.size(); ++i) {
                RunSlot& slot = *mine[i];
                s.taken.erase(std::find(s.taken.begin(), s.taken.end(), slot.item->path));
                if (i >= steps.size()) {
                    slot.state = RunSlot::Dropped;  // stopped before it
                    continue;
                }
                slot.state = RunSlot::Done;
                if (steps[i].hold) {
                    s.holds.insert(slot.item->seq);
                    s.holdAt = *s.holds.begin();
                    wake = true;
                }
                if (steps[i].last) {
                    s.Last(slot.item->seq);
                    wake = true;
                }
            }
            if (interrupted && !m_stop)
                StopLocked();
            if (s.FrontReady()) {
                s.result.notify_all();
                wake = true;
            }
            // Paths held back while these ran may go now.
            if (m_idleWorkers > 0 && !s.queue.empty())
                s.work.notify_all();
            mine.clear();
            steps.clear();
        }
        if (wake && m_options.wake)
            m_options.wake();
    }
}

void Runner::Work()
{
    if (m_options.threadStart)
        m_options.threadStart();
    std::vector<SlotPtr> mine;
    std::vector<RunStep> steps;
    try {
        WorkOn(mine, steps);
    } catch (...) {
        // Memory ran out between files (the job catches its own): the items
        // taken and not done are dropped, and the run stops.
        Shared& s = *m_s;
        {
            const std::lock_guard<std::mutex> lock(s.mutex);
            for (const SlotPtr& slot : mine) {
                const auto at = std::find(s.taken.begin(), s.taken.end(), slot->item->path);
                if (at != s.taken.end())
                    s.taken.erase(at);
                if (slot->state == RunSlot::Waiting)
                    slot->state = RunSlot::Dropped;
            }
            s.outOfMemory = true;
            StopLocked();
        }
        if (m_options.wake)
            m_options.wake();
    }
}
