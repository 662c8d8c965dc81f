// The user-interface operations the tool calls, and the seam a backend fills.
// Nothing here names a toolkit: the Qt backend, a Win32 backend and the tests'
// recording backend all implement UiBackend. Every text is UTF-8 (WinTypes.h).
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CDialog;

namespace platform {

// Opaque handle of a top-level window (a dialog or a box); null means none.
struct WindowTag;
using WindowHandle = WindowTag*;
// Opaque handles of a shared icon, a window's menu and a paint context.
struct IconTag;
using IconHandle = IconTag*;
struct MenuTag;
using MenuHandle = MenuTag*;
struct DcTag;
using DcHandle = DcTag*;

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What the open-file dialog is asked for. The answer follows the classic
// layout: one full path and a NUL, or a directory, a NUL, then each name and a
// NUL, with one more NUL after the last.
struct OpenFileRequest {
    WindowHandle owner = nullptr;
    std::uint32_t flags = 0;       // OFN_* bits as the caller states them
    const char* filterLabel = "";  // e.g. "JPG Files (*.JPG)"
    const char* filterPattern = "";
};

class UiBackend {
public:
    UiBackend();
    virtual ~UiBackend();

    // Modal box with an OK button; an owner stays disabled until it closes.
    // caption is never null here: the layer fills in the display name.
    virtual int MessageBox(WindowHandle owner, const char* text, const char* caption,
                           UINT flags) = 0;
    virtual WindowHandle GetActiveWindow() = 0;

    // Creates the dialog's window from its template, runs it until EndDialog
    // and returns the end code.
    virtual int RunModal(CDialog& dialog, WindowHandle owner) = 0;
    virtual void EndModal(CDialog& dialog, int result) = 0;

    // Runs the open-file dialog. On IDOK answer holds the classic layout, as
    // long as the choice needs, and fileOffset the offset of the first name;
    // a cancel or a failure gives IDCANCEL.
    virtual int OpenFiles(const OpenFileRequest& request, std::string& answer,
                          std::size_t* fileOffset) = 0;

    // Window services behind CWnd, CMenu and CPaintDC. The defaults suit a
    // backend without windows: no system menu, no icons, nothing drawn.
    virtual MenuHandle SystemMenu(WindowHandle, BOOL /*revert*/) { return nullptr; }
    virtual BOOL AppendMenuItem(MenuHandle, UINT /*flags*/, UINT /*id*/, const char*) { return FALSE; }
    virtual IconHandle LoadIconResource(UINT /*id*/) { return nullptr; }
    virtual IconHandle SetWindowIcon(WindowHandle, IconHandle, BOOL /*big*/) { return nullptr; }
    virtual BOOL IsMinimized(WindowHandle) { return FALSE; }
    virtual Rect ClientRect(WindowHandle) { return {}; }
    virtual int SystemMetric(int /*index*/) { return 0; }
    virtual std::intptr_t Send(WindowHandle, UINT /*message*/, std::uintptr_t, std::intptr_t) { return 0; }
    virtual DcHandle BeginPaint(WindowHandle) { return nullptr; }
    virtual void EndPaint(WindowHandle, DcHandle) {}
    virtual BOOL DrawIconAt(DcHandle, int /*x*/, int /*y*/, IconHandle) { return FALSE; }
    // The platform's own handling of a system command and of a paint request.
    virtual void DefaultSysCommand(WindowHandle, UINT /*id*/, std::intptr_t /*lParam*/) {}
    virtual void DefaultPaint(WindowHandle) {}
    // Asks the platform's help viewer for a topic of a help file.
    virtual void ShowHelp(const std::string& /*helpFile*/, UINT /*topic*/) {}
    // Lets files dropped on the window through to the dialog, or not.
    virtual void AcceptDropFiles(WindowHandle, BOOL /*accept*/) {}
    // A dialog's caption, set once it is shown (a template's is set with it).
    virtual void SetCaption(WindowHandle, const char* /*text*/) {}

    // Handles the user's events as they come for at most maxWaitMs, and
    // returns then, or as soon as Wake is called. A handler that waits for
    // work done on another thread calls it in a loop, so that the window
    // keeps answering. The default has no events to handle: it only waits.
    virtual void PumpEvents(int maxWaitMs);
    // Ends the current or the next wait of PumpEvents; callable from any thread.
    virtual void Wake();

    // The session ends (a signal, a logout): every box and modal dialog up
    // closes as Escape would close it, and any shown after this is answered
    // at once the same way, so that no handler waits for a user who is gone.
    void EndBoxes();
    bool BoxesEnded() const { return m_bBoxesEnded; }

protected:
    // The backend's part of EndBoxes: closes each box and modal dialog up
    // but the main dialog, as Escape would. Called on the window's thread.
    virtual void CloseBoxes() {}

private:
    struct Waiter;
    Waiter* m_pWaiter = nullptr;  // the default's, made on first use
    bool m_bBoxesEnded = false;
};

// Installs the backend; returns the previous one. Without one, boxes are
// silently answered with IDOK and dialogs end at once with IDCANCEL.
UiBackend* SetUiBackend(UiBackend* backend);
UiBackend* GetUiBackend();

// UiBackend::EndBoxes of the installed backend.
void EndBoxes();

// Message box; a null caption gives the application display name. Once the
// boxes are ended, the answer Escape gives, without a box.
int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, UINT flags);
WindowHandle GetActiveWindow();
// UiBackend::PumpEvents and Wake of the installed backend; without one the
// wait is a plain one.
void PumpEvents(int maxWaitMs);
void WakeUi();
// The open-file dialog (UiBackend::OpenFiles); IDCANCEL without a backend.
int RunOpenFileDialog(const OpenFileRequest& request, std::string& answer, std::size_t* fileOffset);

// Icon resource id of the program, shared and never destroyed; null without a backend.
IconHandle LoadAppIcon(UINT id);

// The running program's file name without directory and extension: the
// caption of every box shown without one of its own.
const std::string& GetAppDisplayName();

}  // namespace platform
