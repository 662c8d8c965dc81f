// The event tables of dialogs: the events a backend hands a dialog, the
// table entries that route them to member functions, and the macros that
// name those entries after the events.
#pragma once

#include "platform/Drop.h"
#include "platform/Ui.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

class CListBox;
class CDialog;

namespace platform {

enum class EventKind { Command, SysCommand, Paint, QueryDragIcon, DropFiles, VKeyToItem, EndSession };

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
    // EndSession: whether the session really ends (the program with it).
    BOOL ending = FALSE;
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

template <auto F> void CallEndSession(CDialog& d, Event& e) { (static_cast<ClassOf<F>&>(d).*F)(e.ending); }

}  // namespace platform

// Table entries, named after the events they route.
#define ON_COMMAND(id, fn) {platform::EventKind::Command, BN_CLICKED, (id), &platform::CallPlain<fn>}
#define ON_BN_CLICKED(id, fn) {platform::EventKind::Command, BN_CLICKED, (id), &platform::CallPlain<fn>}
#define ON_LBN_SELCHANGE(id, fn) {platform::EventKind::Command, LBN_SELCHANGE, (id), &platform::CallPlain<fn>}
#define ON_WM_SYSCOMMAND(fn) {platform::EventKind::SysCommand, 0, 0, &platform::CallSysCommand<fn>}
#define ON_WM_PAINT(fn) {platform::EventKind::Paint, 0, 0, &platform::CallPlain<fn>}
#define ON_WM_QUERYDRAGICON(fn) {platform::EventKind::QueryDragIcon, 0, 0, &platform::CallQueryDragIcon<fn>}
#define ON_WM_DROPFILES(fn) {platform::EventKind::DropFiles, 0, 0, &platform::CallDropFiles<fn>}
#define ON_WM_ENDSESSION(fn) {platform::EventKind::EndSession, 0, 0, &platform::CallEndSession<fn>}
#define ON_WM_VKEYTOITEM(fn) {platform::EventKind::VKeyToItem, 0, 0, &platform::CallVKeyToItem<fn>}
