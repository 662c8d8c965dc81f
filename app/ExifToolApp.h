// The application: runs the main dialog modally and ends when it closes.
#pragma once

#include "platform/WinApp.h"

class CExifToolApp : public CWinApp {
public:
    CExifToolApp();
    ~CExifToolApp() override;

    BOOL InitInstance() override;
    const platform::AppCommandMap* GetMessageMap() const override;

private:
    static const platform::AppCommandEntry s_entries[];
    static const platform::AppCommandMap s_messageMap;
};

extern CExifToolApp theApp;
