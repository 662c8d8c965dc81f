// One pass of a command over list items, as the dialog follows it: the runner's
// workers measure and correct, this thread feeds them the items' paths,
// takes each file's report back in list order, shows the JPEG library's boxes in that
// order, keeps the tally, shows the progress of a long run, and keeps every
// other command out until the run is over. A file error ends the run (the
// files already under way finish and are marked); a stop takes effect
// between files.
//
// It reaches the dialog only through CRunView.
#pragma once

#include "commands/RunView.h"
#include "engine/FileJob.h"
#include "platform/Ui.h"

#include <array>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>
#include <string>
#include <vector>

class CFileDriver;

// The clock a run's progress goes by: the steady clock, or (set) the tests'
// own, so that whether a run is long is theirs to say, not the machine's.
using PassClock = std::function<std::chrono::steady_clock::time_point()>;
void SetPassClock(PassClock clock);
struct ItemReport;

// What a run did: its reports counted by outcome, how it ended, and the last
// file it measured (what the dialog's record and globals then mirror).
struct PassTally {
    std::array<int, static_cast<std::size_t>(Outcome::Failed) + 1> counts{};  // by Outcome
    int nDone = 0;
    int nFirst = 0;  // the run's first item
    int nTotal = 0;
    bool bStopped = false;
    int nFailedIndex = -1;
    Failure failure;
    std::string strFailure;

    // The last file measured: its path and report (no image), and the image
    // of the last file the run opened (null when it opened none).
    bool bMeasured = false;
    std::string strLastPath;
    FileReport lastReport;
    std::unique_ptr<CExifImage> lastImage;
};

// A run's counts as the status line gives them: each string id's text with
// its count, those of 0 left out, joined by commas.
std::string JoinCounts(std::initializer_list<std::pair<unsigned, int>> parts);

class CListPass {
public:
    // owner: the dialog, which owns the boxes that must block it.
    CListPass(CRunView& view, platform::WindowHandle owner, JobMode mode);
    ~CListPass();
    CListPass(const CListPass&) = delete;
    CListPass& operator=(const CListPass&) = delete;

    // Where a correction records each file before writing it (none: not recorded).
    void SetJournal(engine::WriteAhead* journal) { m_pJournal = journal; }

    // Measures, and for a correction corrects, nCount items from nFirst on,
    // keeping the window answering meanwhile.
    PassTally Run(int nFirst, int nCount);

    // Stops before the next file.
    void RequestStop();
    // Blocks until no worker is in a file (for a session that ends).
    void WaitBetweenFiles();

    // The status line after a run.
    static std::string Summary(const PassTally& tally);

private:
    void SupplyItem(int nIndex);
    void SupplyPath(int nIndex, std::string strPath);
    void TakeResult(ItemReport& result);
    void ShowProgress(int nIndex);
    void ShowJpegMessages(const std::vector<JpegMessage>& messages);

    CRunView& m_view;
    platform::WindowHandle m_owner;
    JobMode m_mode;
    engine::WriteAhead* m_pJournal = nullptr;
    std::unique_ptr<CFileDriver> m_pDriver;
    PassTally m_tally;
    bool m_bShowing = false;  // the progress bar is up
    int m_nLastTaken = -1;    // the item of the last report taken
};
