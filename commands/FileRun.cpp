#include "commands/FileRun.h"

#include "platform/Ui.h"

namespace {

// Enough paths queued ahead that the worker never waits for the dialog's
// thread, few enough to hold little memory whatever the list's length.
constexpr std::size_t kQueuedPaths = 1024;
constexpr std::size_t kQueuedBytes = 256 * 1024;

}  // namespace

namespace {

// Every file's image comes back from the job; the worker keeps the last one.
JobOptions KeepingImages(JobOptions options)
{
    options.keepImage = true;
    return options;
}

}  // namespace

CFileRun::CFileRun(const JobOptions& options) : m_options(KeepingImages(options)), m_worker([this] { Work(); }) {}

CFileRun::~CFileRun()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_bNoMore = true;
        m_bHeld = false;
    }
    m_changed.notify_all();
    m_worker.join();
}

bool CFileRun::WantsPaths() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return !m_bNoMore && m_tasks.size() < kQueuedPaths && m_nQueuedBytes < kQueuedBytes;
}

void CFileRun::Supply(int nIndex, std::string strPath)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_nQueuedBytes += strPath.size();
        m_tasks.push_back({nIndex, std::move(strPath), Failure()});
    }
    m_changed.notify_all();
}

void CFileRun::SupplyFailure(int nIndex, Failure failure)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back({nIndex, std::string(), std::move(failure)});
    }
    m_changed.notify_all();
}

void CFileRun::NoMorePaths()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bNoMore = true;
    }
    m_changed.notify_all();
}

std::unique_ptr<CExifImage> CFileRun::TakeLastImage()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bDone ? std::move(m_pLastImage) : nullptr;
}

std::vector<CFileRun::Result> CFileRun::TakeResults()
{
    std::vector<Result> taken;
    const std::lock_guard<std::mutex> lock(m_mutex);
    taken.swap(m_results);
    return taken;
}

void CFileRun::Resume()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bHeld = false;
    }
    m_changed.notify_all();
}

void CFileRun::RequestStop()
{
    {
        // Under the lock, so that a worker about to wait cannot miss it.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_changed.notify_all();
}

void CFileRun::WaitBetweenFiles()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_bInFile; });
}

bool CFileRun::Finished() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bDone && m_results.empty();
}

void CFileRun::Work()
{
    // The dialog's thread looks at the reports every few tens of
    // milliseconds anyway; it is woken only when it is needed sooner: the
    // queue runs low, a report holds the worker, or the run is over.
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_bStop || !m_tasks.empty() || m_bNoMore; });
        if (m_bStop || m_tasks.empty())
            break;  // stopped, or every path done
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_nQueuedBytes -= task.strPath.size();
        const bool bLow = !m_bNoMore && m_tasks.size() == kQueuedPaths / 2;
        m_bInFile = true;
        m_nCurrent = task.nIndex;
        lock.unlock();
        if (bLow)
            platform::WakeUi();

        Result result;
        result.nIndex = task.nIndex;
        if (task.failure) {
            result.report.outcome = Outcome::Failed;
            result.report.failure = task.failure;
        } else {
            result.bMeasured = true;
            result.report = RunFileJob(task.strPath.c_str(), m_options);
            result.strPath = std::move(task.strPath);
            if (result.report.image)
                m_pLastImage = std::move(result.report.image);
        }
        const bool bFailed = result.report.outcome == Outcome::Failed;
        const bool bHold = !result.report.messages.empty();

        lock.lock();
        try {
            m_results.push_back(std::move(result));
        } catch (...) {
            // No room even for the report: the run ends here, reported as
            // memory running out on this file.
            m_results.clear();
            Result lost;
            lost.nIndex = task.nIndex;
            lost.report.outcome = Outcome::Failed;
            lost.report.failure = CurrentFailure();
            m_bStop = true;
            try {
                m_results.push_back(std::move(lost));
            } catch (...) {
            }
        }
        m_bInFile = false;
        m_changed.notify_all();
        if (bFailed) {
            m_bStop = true;  // a file error ends the run
        } else if (bHold) {
            m_bHeld = true;
            lock.unlock();
            platform::WakeUi();
            lock.lock();
            m_changed.wait(lock, [this] { return !m_bHeld || m_bStop; });
        }
    }
    m_bDone = true;
    m_bInFile = false;
    m_changed.notify_all();
    lock.unlock();
    platform::WakeUi();
}
