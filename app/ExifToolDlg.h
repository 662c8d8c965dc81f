// The main dialog: the file list, the five command buttons and their
// handlers, which hand the runs to commands/ and present what they found; the
// measurement record and its operations come with the Exif façade.
#pragma once

#include "app/ExifFacade.h"
#include "app/Outcomes.h"
#include "commands/RunView.h"
#include "platform/Dialog.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct PassTally;
class CUndoPass;

class CExifToolDlg : public CDialog, public CExifFacade, private CRunView {
public:
    explicit CExifToolDlg(CWnd* pParent = nullptr);
    ~CExifToolDlg() override;

    CButton m_btnCorrect;
    CButton m_btnCheck;
    CButton m_btnDeleteAll;
    CListBox m_lstFiles;
    CButton m_btnAddFile;
    CStatic m_stcStatus;     // under the list: a run's progress and summary, the selection's outcome
    CProgressCtrl m_prgRun;  // beside it, while a long run goes on
    platform::IconHandle m_hIcon;
    // The paths the program was started with (UTF-8), listed as the dialog
    // opens: a file manager's "Open With", "Send to", a drop on its icon.
    std::vector<std::string> m_startPaths;

    // What the last command did to each item.
    COutcomes m_outcomes;

    // Measures the file of one list item into the record and the item's
    // outcome (Check's step); a failure is shown in its box.
    void MeasureListItem(int nIndex);

    // Handlers.
    void OnCheck();
    void OnExifTagCorrect();
    void OnAddFile();
    void OnDropFiles(platform::DropHandle hDropInfo);
    void OnDeleteAll();
    void OnSelchangeFileList();
    int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex);
    void OnSysCommand(UINT nID, std::intptr_t lParam);
    void OnPaint();
    platform::IconHandle OnQueryDragIcon();
    void OnEndSession(BOOL bEnding);
    // The context menu's (and Windows' system menu's) Undo Last Correction:
    // puts back the files of the newest journal in the state folder.
    void OnUndoLastCorrection();

    BOOL OnInitDialog() override;
    // While a command runs, closing the dialog stops the run first.
    void OnOK() override;
    void OnCancel() override;
    // Escape stops a run; F8 (Shift+F8) selects the next (previous) item
    // that failed or had nothing to correct.
    BOOL PreTranslateKey(UINT nChar, BOOL bShift) override;

    // True while a command runs (its files on the worker, its boxes up).
    bool IsRunning() const { return m_pPass != nullptr || m_pUndo != nullptr; }
    // True once the running command has been asked to stop; safe to ask
    // from any thread (a test's hook on the worker does).
    bool IsStopping() const { return m_stop.load() != RunStop::None; }
    const platform::MessageMap* GetMessageMap() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Measures, and for a correction corrects, nCount items from nFirst on
    // (commands/ListPass), then mirrors the last file measured into the
    // record and the globals. Nothing else can start meanwhile.
    PassTally PassOverItems(int nFirst, int nCount, JobMode mode, engine::WriteAhead* journal = nullptr);
    // Asks a run to stop, and with bClose the dialog to close after it.
    void StopRun(bool bClose);
    // The record and the globals, copied from the run's last measured file.
    void KeepMeasurement(PassTally& tally);

    // What a run touches of the dialog.
    bool GetItemPath(int nIndex, std::string& strPath) const override;
    std::string GetFoundUnder(int nIndex) const override;
    void RecordOutcome(int nIndex, const FileReport& report, const std::string& failureText) override;
    void ShowStatus(const std::string& text, const std::string& path) override;
    void ShowProgress(int nDone, int nTotal) override;
    void HideProgress() override;
    void SetRunning(CListPass* pPass, bool bCorrecting) override;

    // The status line: the selected item's outcome, or with none selected
    // the last run's summary, so that it never describes an item that is gone.
    void ShowSelectedOutcome();
    void KeepSummary(const std::string& strSummary, const std::string& strPath);
    // After a command's last box: the focus on the list, where Delete
    // removes the selected item.
    void FocusOnList();
    void SelectNextProblem(bool bBackward);

    // The one rule by which the dialog's answer, a drop and the program's
    // arguments add a path.
    // strUnder: the folder a walk found the file under (empty for a file
    // named itself). False when the list already held the path.
    bool AddFilePath(const std::string& strPath, const std::string& strUnder = std::string());
    // A drop's and the arguments' rule on top of it: a file whatever its
    // name, a folder by the JPEG files under it, all sorted before adding. A
    // name of nothing is listed when bListMissing says so (an argument, as a
    // typed name), else passed over (a drop's file gone meanwhile).
    void AddGivenPaths(const std::vector<std::string>& given, bool bListMissing);
    void AddStartPaths();
    void EnableForList();
    // The one place that enables the controls: what the list's events have
    // turned on (the flags below), all of it off while a command runs or
    // its boxes are up, except the running correction's Stop.
    void UpdateEnabling();

    // Turned on and off by the list's events, event by event: Check by a
    // selection, Correct and Delete All by a list that is not empty. On as
    // the template's controls are, until OnInitDialog turns them off.
    bool m_bCheckOn = true;
    bool m_bCorrectOn = true;
    bool m_bDeleteAllOn = true;
    bool m_bDropsOn = false;  // as last told to the platform

    // The folder each listed file a walk found was found under: a command
    // takes such a file only as a walk from there would find it then.
    std::unordered_map<std::string, std::string> m_foundUnder;

    CListPass* m_pPass = nullptr;
    CUndoPass* m_pUndo = nullptr;  // the undo that is up
    bool m_bCorrecting = false;       // the run is a correction: its button reads "Stop"
    // The running command's one stop: none, the run's, or the run's and then
    // the dialog's. Written on the dialog's thread only; atomic for
    // IsStopping.
    enum class RunStop { None, Run, RunAndDialog };
    std::atomic<RunStop> m_stop{RunStop::None};
    bool ClosingAfterRun() const { return m_stop.load() == RunStop::RunAndDialog; }
    std::string m_strCorrectCaption;
    std::string m_strRunSummary;   // the last run's, until the list changes under it
    std::string m_strSummaryPath;  // the file it names (a failure's), or empty

    static const platform::MessageMapEntry s_entries[];
    static const platform::MessageMap s_messageMap;
};
