// Putting back the files of a correction from its journal, as the dialog
// follows it: a worker reads the journal from its end and puts each file
// back (engine/Undo.h), newest record first, then brings what it wrote to
// the disk, while the dialog's thread keeps the window answering. A stop
// takes effect between files.
#pragma once

#include "engine/Failure.h"
#include "engine/Undo.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

struct UndoItem {
    std::string strPath;  // as the record holds it (a full path)
    UndoReport report;
};

struct UndoTally {
    std::vector<UndoItem> items;  // newest record first
    int nUnreadable = 0;  // lines that are no record (a torn last line aside): files that may not be back
    bool bStopped = false;
    Failure failure;      // the journal could not be read, or what was written not flushed
};

class CUndoPass {
public:
    explicit CUndoPass(std::string journalPath);
    CUndoPass(const CUndoPass&) = delete;
    CUndoPass& operator=(const CUndoPass&) = delete;

    UndoTally Run();
    // Stops before the next file.
    void RequestStop() { m_stop = true; }
    // Blocks until the worker is in no file (for a session that ends).
    void WaitBetweenFiles();

private:
    void Work(UndoTally& tally);

    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::mutex m_inFile;  // held while a file is put back
};
