// The About box: the tool's icon, name, version and notice; changes nothing.
#pragma once

#include "platform/Dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

    const platform::MessageMap* GetMessageMap() const override;
    // The caption and the button in the user's language.
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CButton m_btnOK;
    static const platform::MessageMap s_messageMap;
};
