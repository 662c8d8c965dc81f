// Modal dialogs with an event table. The backend turns user actions into
// events and hands them to Dispatch, which finds the handler in the dialog's
// table (then in its base's) and runs it. Any exception that leaves a handler
// is reported there, in one box owned by the dialog (ErrorReport.h), and the
// dialog goes on: nothing unwinds into the backend that called Dispatch.
#pragma once

#include "platform/Controls.h"
#include "platform/MessageMap.h"
#include "platform/Ui.h"
#include "platform/Window.h"

#include <map>

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Binds a control object to the control with that id in the dialog's window.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    CWnd* GetParent() const { return m_pParentWnd; }

    virtual int DoModal();
    void EndDialog(int result);
    BOOL UpdateData(BOOL saveAndValidate);

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    // A key pressed anywhere in the dialog, before the platform's own
    // handling of it (Escape's cancel, a list's arrows): TRUE takes it.
    virtual BOOL PreTranslateKey(UINT nChar, BOOL bShift);
    virtual void OnOK();
    virtual void OnCancel();

    virtual const platform::MessageMap* GetMessageMap() const;

    // Entry point for the backend: runs the handler the tables name for this
    // event and reports what escapes it. False when no table routes it.
    bool Dispatch(platform::Event& event) noexcept;
    bool SendCommand(UINT id, UINT code = BN_CLICKED) noexcept;
    // Entry point for the backend: PreTranslateKey, with whatever it throws
    // reported; false when it did not take the key.
    bool TranslateKey(UINT nChar, bool bShift) noexcept;

    // Peers of the window's controls, registered by the backend once it has
    // built them from the template, and looked up by DDX_Control.
    void RegisterPeer(int id, platform::ControlPeer* peer) { m_peers[id] = peer; }
    platform::ControlPeer* FindPeer(int id) const;
    void ClearPeers() { m_peers.clear(); }

    int GetModalResult() const { return m_nModalResult; }

private:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    int m_nModalResult = -1;
    std::map<int, platform::ControlPeer*> m_peers;

    static const platform::MessageMapEntry s_entries[];

protected:
    // Derived tables name this as their base.
    static const platform::MessageMap s_messageMap;
};
