#include "commands/FileDriver.h"

#include "platform/Ui.h"

struct CFileDriver::Item : RunItem {
    int nIndex = 0;
    bool bListed = false;
    CFileIdentity listed;
    bool bMeasured = false;
    FileReport report;
};

namespace {

// Every file's image comes back from the job; the run keeps the last one.
JobOptions KeepingImages(JobOptions options)
{
    options.keepImage = true;
    return options;
}

RunnerOptions DriverOptions()
{
    RunnerOptions options;
    options.jobs = kDefaultJobs;
    options.shareJobs = kShareJobs;
    // One file at a time per worker: a held box holds back every file not
    // started yet, and files on a share spread over every worker.
    options.batch = 1;
    // The dialog's thread looks at the reports every few tens of
    // milliseconds anyway; it is woken when it is needed sooner.
    options.wake = platform::WakeUi;
    return options;
}

}  // namespace

CFileDriver::CFileDriver(const JobOptions& options)
    : m_options(KeepingImages(options)), m_runner(DriverOptions(), [this](RunItem& item) { return Work(item); })
{
}

CFileDriver::~CFileDriver()
{
    m_runner.Stop();
    m_runner.Join();
}

bool CFileDriver::WantsPaths() const { return m_runner.HasRoom(); }

void CFileDriver::Add(std::unique_ptr<Item> item)
{
    std::vector<RunItemPtr> batch;
    batch.push_back(std::move(item));
    m_runner.Add(batch, false);
}

void CFileDriver::Supply(int nIndex, std::string strPath, const CFileIdentity* listed)
{
    auto item = std::make_unique<Item>();
    item->nIndex = nIndex;
    item->bListed = listed != nullptr;
    if (listed)
        item->listed = *listed;
    // The same file listed under two names is run once at a time.
    item->key = FileKey(strPath);
    item->path = std::move(strPath);
    Add(std::move(item));
}

void CFileDriver::SupplyFailure(int nIndex, Failure failure)
{
    auto item = std::make_unique<Item>();
    item->nIndex = nIndex;
    item->ready = true;
    item->report.outcome = Outcome::Failed;
    item->report.failure = std::move(failure);
    // Never run, so never waiting behind another item of its (empty) path.
    Add(std::move(item));
    m_runner.Close();  // a file error ends the run
}

void CFileDriver::NoMorePaths() { m_runner.Close(); }

std::unique_ptr<CExifImage> CFileDriver::TakeLastImage()
{
    if (!m_runner.Finished())
        return nullptr;
    const std::lock_guard<std::mutex> lock(m_imageMutex);
    return std::move(m_pLastImage);
}

std::vector<CFileDriver::Result> CFileDriver::TakeResults()
{
    std::vector<Result> taken;
    for (RunItemPtr& runItem : m_runner.Take()) {
        Item& item = static_cast<Item&>(*runItem);
        Result result;
        result.nIndex = item.nIndex;
        result.bMeasured = item.bMeasured;
        result.report = std::move(item.report);
        result.seq = item.seq;
        if (item.bMeasured)
            result.strPath = std::move(item.path);
        taken.push_back(std::move(result));
    }
    return taken;
}

void CFileDriver::Resume(const Result& shown) { m_runner.Release(shown.seq); }

void CFileDriver::RequestStop() { m_runner.Stop(); }

void CFileDriver::WaitBetweenFiles() { m_runner.WaitBetweenFiles(); }

bool CFileDriver::Finished() const { return m_runner.Finished(); }

RunStep CFileDriver::Work(RunItem& runItem)
{
    Item& item = static_cast<Item&>(runItem);
    item.bMeasured = true;
    item.report = RunFileJob(item.path.c_str(), m_options, item.bListed ? &item.listed : nullptr);
    if (item.report.image) {
        // The image of a file earlier in the list is let go here.
        std::unique_ptr<CExifImage> image = std::move(item.report.image);
        {
            const std::lock_guard<std::mutex> lock(m_imageMutex);
            if (!m_pLastImage || item.seq > m_nImageSeq) {
                m_nImageSeq = item.seq;
                m_pLastImage.swap(image);
            }
        }
    }
    RunStep step;
    // Locked, perhaps by another worker on the same file under another name.
    step.heldOpen = item.report.failure.HeldOpen();
    step.hold = !item.report.messages.empty();
    step.last = item.report.outcome == Outcome::Failed;  // a file error ends the run
    return step;
}
