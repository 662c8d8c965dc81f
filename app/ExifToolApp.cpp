#include "app/ExifToolApp.h"

#include "app/ExifToolDlg.h"
#include "commands/RunJournal.h"

const platform::AppCommandEntry CExifToolApp::s_entries[] = {
    ON_APP_COMMAND(ID_HELP, &CWinApp::OnHelp),
};
const platform::AppCommandMap CExifToolApp::s_messageMap = {
    &CWinApp::s_messageMap, CExifToolApp::s_entries, sizeof s_entries / sizeof s_entries[0]};

const platform::AppCommandMap* CExifToolApp::GetMessageMap() const { return &s_messageMap; }

// No name of its own: the display name is the program file's name.
CExifToolApp::CExifToolApp() = default;

CExifToolApp::~CExifToolApp() = default;

CExifToolApp theApp;

BOOL CExifToolApp::InitInstance()
{
    // The journals of corrections older than a month go as the program starts.
    RemoveOldJournals(RunStartMicros());
    CExifToolDlg dlg;
    dlg.m_startPaths = m_arguments;  // listed as the dialog opens
    m_pMainWnd = &dlg;
    dlg.DoModal();

    // The dialog has ended: FALSE ends the program without a message loop.
    m_pMainWnd = nullptr;
    return FALSE;
}
