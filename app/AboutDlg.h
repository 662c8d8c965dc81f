// The About box: the tool's icon, name, version and notice; changes nothing.
#pragma once

#include "platform/Dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

    const platform::MessageMap* GetMessageMap() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    static const platform::MessageMap s_messageMap;
};
