// Undo Last Correction: the newest journal in the state folder, put back
// file by file off the dialog's thread (commands/UndoPass.h); each listed
// item whose file the journal names is marked with what the undo did, and
// the status line counts the files, those not in the list among them. The
// journal stays: undone again, its files are as before.
#include "app/ExifToolDlg.h"
#include "commands/FailureBox.h"
#include "commands/ListPass.h"
#include "commands/UndoPass.h"
#include "engine/Numbers.h"
#include "platform/files/Paths.h"
#include "platform/files/StateFolder.h"
#include "res/Strings.h"
#include "res/resource.h"

#include <unordered_map>

namespace {

std::string UndoSummary(const UndoTally& tally, int nNotListed)
{
    int counts[4] = {};
    for (const UndoItem& item : tally.items)
        ++counts[static_cast<int>(item.report.outcome)];
    const std::string text = JoinCounts({
        {IDS_COUNT_UNDONE, counts[static_cast<int>(UndoOutcome::Undone)]},
        {IDS_COUNT_AS_BEFORE, counts[static_cast<int>(UndoOutcome::AsBefore)]},
        {IDS_COUNT_UNDO_CHANGED, counts[static_cast<int>(UndoOutcome::Changed)]},
        {IDS_COUNT_FAILED, counts[static_cast<int>(UndoOutcome::Failed)] + tally.nUnreadable},
        {IDS_COUNT_NOT_LISTED, nNotListed},
    });
    const int nFiles = static_cast<int>(tally.items.size()) + tally.nUnreadable;
    return FormatRes(nFiles == 1 ? IDS_RUN_DONE_ONE : IDS_RUN_DONE, {GroupDigits(nFiles), text});
}

}  // namespace

void CExifToolDlg::OnUndoLastCorrection()
{
    if (IsRunning())
        return;  // nothing else starts while a command runs
    const std::string journal = platform::LastJournal(platform::JournalFolder());
    if (journal.empty()) {
        KeepSummary(LoadResString(IDS_NOTHING_TO_UNDO), std::string());
        return;
    }

    m_stop = RunStop::None;
    CUndoPass pass(journal);
    m_pUndo = &pass;
    UpdateEnabling();
    ShowStatus(LoadResString(IDS_UNDO_PROGRESS), std::string());
    UndoTally tally;
    {
        struct EndOnLeaving {
            CExifToolDlg& dlg;
            ~EndOnLeaving()
            {
                dlg.m_pUndo = nullptr;
                dlg.UpdateEnabling();
            }
        } end{*this};
        tally = pass.Run();
    }

    // The records hold full paths; an item is found by its path as listed
    // or made whole.
    std::unordered_map<std::string, std::vector<int>> items;
    const int nCount = m_lstFiles.GetCount();
    for (int i = 0; i < nCount; ++i) {
        std::string strPath;
        if (m_lstFiles.GetText(i, strPath) == LB_ERR)
            continue;
        std::string strFull = platform::FullPath(strPath);
        if (strFull != strPath)
            items[strFull].push_back(i);
        items[strPath].push_back(i);
    }
    int nNotListed = 0;
    for (const UndoItem& item : tally.items) {
        const auto found = items.find(item.strPath);
        if (found == items.end()) {
            ++nNotListed;
            continue;
        }
        const std::string strFailure =
            item.report.outcome == UndoOutcome::Failed ? DescribeFailure(item.report.failure) : std::string();
        for (int i : found->second)
            m_lstFiles.SetItemData(i, m_outcomes.RecordUndo(m_lstFiles.GetItemData(i), item.report, strFailure));
    }
    KeepSummary(UndoSummary(tally, nNotListed), std::string());
    if (tally.failure) {
        ShowFailureBox(m_hWnd, tally.failure);
        FocusOnList();
    }
    if (ClosingAfterRun())
        EndDialog(IDCANCEL);
}
