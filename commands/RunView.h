// What a command's run needs of the dialog, and all it touches of it: the
// items' paths, each item's outcome, the status line, the progress bar, and
// whether a run is up.
#pragma once

#include "engine/FileJob.h"

#include <string>

class CListPass;

class CRunView {
public:
    // The item's path; false when it cannot be had.
    virtual bool GetItemPath(int nIndex, std::string& strPath) const = 0;
    // The folder the item's file was found under by a walk (a folder
    // dropped or given); empty for a file named itself.
    virtual std::string GetFoundUnder(int nIndex) const = 0;
    // What the run found for the item; failureText is the text of the box
    // that ended the run, for a failure.
    virtual void RecordOutcome(int nIndex, const FileReport& report, const std::string& failureText) = 0;
    // path: the file the text names, which a narrow line shortens in its middle.
    virtual void ShowStatus(const std::string& text, const std::string& path) = 0;
    // The bar at nDone of nTotal, shown if it was not; HideProgress takes it away.
    virtual void ShowProgress(int nDone, int nTotal) = 0;
    virtual void HideProgress() = 0;
    // The run that is up (null: none), and whether it is a correction, whose
    // button then reads "Stop".
    virtual void SetRunning(CListPass* pPass, bool bCorrecting) = 0;

protected:
    ~CRunView() = default;
};
