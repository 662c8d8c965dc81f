// Modal dialogs with an event table. The backend turns user actions into
// events and hands them to Dispatch, which finds the handler in the dialog's
// table (then in its base's) and runs it. An exception that leaves a handler
// is reported here, in one box owned by the dialog, and the dialog goes on.
#pragma once

#include "platform/Controls.h"
#include "platform/Drop.h"
#include "platform/FileException.h"
#include "platform/Ui.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <type_traits>

class CDialog;

namespace platform {

enum class EventKind { Command, SysCommand, Paint, QueryDragIcon, DropFiles, VKeyToItem };

struct Event {
    EventKind kind = EventKind::Command;
    UINT code = 0;               // notification code of a command
    UINT id = 0;                 // control or command id
    std::uint32_t sysCommand = 0;
    std::intptr_t lParam = 0;
    IconHandle icon = nullptr;   // result of QueryDragIcon
    DropHandle drop = nullptr;   // DropFiles: what was dropped
    // VKeyToItem: a key pressed in a list, the list and its caret item; the
    // handler answers -2 (done), -1 (the list's own handling) or an item.
    UINT key = 0;
    CListBox* listBox = nullptr;
    UINT caretIndex = 0;
    int keyResult = -1;
};

struct MessageMapEntry {
    EventKind kind;
    UINT code;
    UINT id;
    void (*call)(CDialog&, Event&);
};

struct MessageMap {
    const MessageMap* base;
    const MessageMapEntry* entries;
    std::size_t count;
};

template <typename T> struct MemberClass;
template <typename C, typename R, typename... A> struct MemberClass<R (C::*)(A...)> {
    using type = C;
};
template <auto F> using ClassOf = typename MemberClass<decltype(F)>::type;

template <auto F> void CallPlain(CDialog& d, Event&) { (static_cast<ClassOf<F>&>(d).*F)(); }
template <auto F> void CallSysCommand(CDialog& d, Event& e)
{
    (static_cast<ClassOf<F>&>(d).*F)(e.sysCommand, e.lParam);
}
template <auto F> void CallQueryDragIcon(CDialog& d, Event& e)
{
    e.icon = (static_cast<ClassOf<F>&>(d).*F)();
}
template <auto F> void CallDropFiles(CDialog& d, Event& e) { (static_cast<ClassOf<F>&>(d).*F)(e.drop); }
template <auto F> void CallVKeyToItem(CDialog& d, Event& e)
{
    e.keyResult = (static_cast<ClassOf<F>&>(d).*F)(e.key, e.listBox, e.caretIndex);
}

}  // namespace platform

// Table entries, named after the events they route.
#define ON_COMMAND(id, fn) {platform::EventKind::Command, BN_CLICKED, (id), &platform::CallPlain<fn>}
#define ON_BN_CLICKED(id, fn) {platform::EventKind::Command, BN_CLICKED, (id), &platform::CallPlain<fn>}
#define ON_LBN_SELCHANGE(id, fn) {platform::EventKind::Command, LBN_SELCHANGE, (id), &platform::CallPlain<fn>}
#define ON_WM_SYSCOMMAND(fn) {platform::EventKind::SysCommand, 0, 0, &platform::CallSysCommand<fn>}
#define ON_WM_PAINT(fn) {platform::EventKind::Paint, 0, 0, &platform::CallPlain<fn>}
#define ON_WM_QUERYDRAGICON(fn) {platform::EventKind::QueryDragIcon, 0, 0, &platform::CallQueryDragIcon<fn>}
#define ON_WM_DROPFILES(fn) {platform::EventKind::DropFiles, 0, 0, &platform::CallDropFiles<fn>}
#define ON_WM_VKEYTOITEM(fn) {platform::EventKind::VKeyToItem, 0, 0, &platform::CallVKeyToItem<fn>}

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
    virtual void OnOK();
    virtual void OnCancel();

    virtual const platform::MessageMap* GetMessageMap() const;

    // Entry point for the backend: runs the handler the tables name for this
    // event and reports what escapes it. False when no table routes it.
    bool Dispatch(platform::Event& event);
    bool SendCommand(UINT id, UINT code = BN_CLICKED);

    // Peers of the window's controls, registered by the backend once it has
    // built them from the template, and looked up by DDX_Control.
    void RegisterPeer(int id, platform::ControlPeer* peer) { m_peers[id] = peer; }
    platform::ControlPeer* FindPeer(int id) const;
    void ClearPeers() { m_peers.clear(); }

    int GetModalResult() const { return m_nModalResult; }

protected:
    // Shows the box for an error that ended a handler.
    void ReportFileException(const CFileException& e);
    void ReportMemoryException();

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

// The message a file error shows: the cause's text with %1 replaced.
std::string FormatFileError(const CFileException& e);
