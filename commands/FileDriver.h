// A command's files measured, and corrected, on the runner's workers while
// the dialog's thread keeps the window answering: as many files at once as
// the command line takes by default (more on a share), so that a share's
// round trips overlap. The
// dialog's thread alone touches the list and the dialog: it hands the run
// paths a window at a time and takes back each file's report in list order.
// A report that carries the JPEG library's messages holds back the files
// after it until the dialog has shown them, so that a run's boxes come in the
// order of its files; a file error ends the run there: no file after it is
// started, and those already under way finish whole and are reported. A
// stop takes effect between files, never inside one.
#pragma once

#include "engine/FileJob.h"
#include "engine/Runner.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One file's report, with the item it came from.
struct ItemReport {
    int nIndex = 0;
    std::string strPath;
    bool bMeasured = false;  // false: the item's path could not be had
    FileReport report;
    std::uint64_t seq = 0;   // its place in the run (what Resume lets go)
};

class CFileDriver {
public:
    using Result = ItemReport;

    explicit CFileDriver(const JobOptions& options);
    ~CFileDriver();  // stops and waits for the workers
    CFileDriver(const CFileDriver&) = delete;
    CFileDriver& operator=(const CFileDriver&) = delete;

    // The dialog's thread feeds the run while it wants more paths.
    bool WantsPaths() const;
    // listed, when not null, is the file the path must still name when it
    // is opened (found under a folder without a link just now).
    void Supply(int nIndex, std::string strPath, const CFileIdentity* listed = nullptr);
    // An item that fails before it is measured (its path cannot be had):
    // nothing after it is asked for.
    void SupplyFailure(int nIndex, Failure failure);
    void NoMorePaths();

    // Reports of the files done since the last call, in list order.
    std::vector<Result> TakeResults();
    // Lets the files after a report with messages start, once its boxes
    // have been shown.
    void Resume(const Result& shown);
    // Stops before the next file.
    void RequestStop();
    bool StopRequested() const { return m_runner.Stopped(); }
    // Blocks until no worker is in a file (for a session that ends).
    void WaitBetweenFiles();
    // True once every file handed in has been reported or dropped by a stop.
    bool Finished() const;
    // Whether memory ran out between files, which ended the run.
    bool RanOutOfMemory() const { return m_runner.RanOutOfMemory(); }
    // Once finished: the image of the last file in list order the run
    // opened (null when it opened none). Only that one is kept, by the
    // workers, so that each other image is let go by the thread that made it.
    std::unique_ptr<CExifImage> TakeLastImage();

private:
    struct Item;
    RunStep Work(RunItem& item);
    void Add(std::unique_ptr<Item> item);

    JobOptions m_options;
    std::mutex m_imageMutex;
    std::uint64_t m_nImageSeq = 0;
    std::unique_ptr<CExifImage> m_pLastImage;
    Runner m_runner;  // last: its workers use the members above
};
