// A command's files measured, and corrected, on a worker thread while the
// dialog's thread keeps the window answering. The dialog's thread alone
// touches the list and the dialog: it hands the worker paths a few at a time
// and takes back each file's report in list order. A report that carries
// the JPEG library's messages holds the worker until the dialog has shown
// them, so that a run's boxes come in the order of its files; a failure ends
// the run. A stop takes effect before the next file, never inside one.
#pragma once

#include "engine/FileJob.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One file's report, with the item it came from.
struct FileRunResult {
    int nIndex = 0;
    std::string strPath;
    bool bMeasured = false;  // false: the item's path could not be had
    FileReport report;
};

class CFileRun {
public:
    using Result = FileRunResult;

    explicit CFileRun(const JobOptions& options);
    ~CFileRun();  // stops and waits for the worker
    CFileRun(const CFileRun&) = delete;
    CFileRun& operator=(const CFileRun&) = delete;

    // The dialog's thread feeds the worker while it wants more paths.
    bool WantsPaths() const;
    void Supply(int nIndex, std::string strPath);
    // An item that fails before it is measured (its path cannot be had).
    void SupplyFailure(int nIndex, Failure failure);
    void NoMorePaths();

    // Reports of the files done since the last call, in list order.
    std::vector<Result> TakeResults();
    // Lets the worker go on after a report with messages has been shown.
    void Resume();
    // Stops before the next file.
    void RequestStop();
    bool StopRequested() const { return m_bStop.load(); }
    // Blocks until the worker is between files (for a session that ends).
    void WaitBetweenFiles();
    // True once the worker has stopped and every report has been taken.
    bool Finished() const;
    // The index of the file the worker is on, or of the last one it did.
    int CurrentIndex() const { return m_nCurrent.load(); }
    // Once finished: the image of the last file the run opened (null when
    // it opened none). Only that one is kept, on the worker, so that each
    // image is let go by the thread that made it.
    std::unique_ptr<CExifImage> TakeLastImage();

private:
    struct Task {
        int nIndex;
        std::string strPath;
        Failure failure;
    };

    void Work();

    JobOptions m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_tasks;
    std::size_t m_nQueuedBytes = 0;
    bool m_bNoMore = false;
    std::vector<Result> m_results;
    bool m_bHeld = false;      // waiting for Resume
    bool m_bInFile = false;    // between taking a task and publishing its report
    bool m_bDone = false;      // the worker has left
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nCurrent{-1};
    std::unique_ptr<CExifImage> m_pLastImage;
    std::thread m_worker;
};
