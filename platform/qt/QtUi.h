// The Qt Widgets backend: dialogs built from the templates in res/, message
// boxes and the open-file dialog, each run in a nested event loop.
//
// Modality follows the window owner: a window with an owner is window-modal
// to it (the owner takes no input until it closes); a window without one is
// not modal at all, so the main dialog stays usable and a command started
// from it runs nested inside the waiting one.
#pragma once

#include "platform/Ui.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QDialog;

namespace platform::qt {

class DialogWindow;

class QtUi : public UiBackend {
public:
    QtUi();
    ~QtUi() override;

    int MessageBox(WindowHandle owner, const char* text, const char* caption, UINT flags) override;
    WindowHandle GetActiveWindow() override;
    int RunModal(CDialog& dialog, WindowHandle owner) override;
    void EndModal(CDialog& dialog, int result) override;
    int OpenFiles(const OpenFileRequest& request, std::string& answer, std::size_t* fileOffset) override;

    MenuHandle SystemMenu(WindowHandle window, BOOL revert) override;
    BOOL AppendMenuItem(MenuHandle menu, UINT flags, UINT id, const char* text) override;
    IconHandle LoadIconResource(UINT id) override;
    IconHandle SetWindowIcon(WindowHandle window, IconHandle icon, BOOL big) override;
    BOOL IsMinimized(WindowHandle window) override;
    Rect ClientRect(WindowHandle window) override;
    int SystemMetric(int index) override;
    std::intptr_t Send(WindowHandle window, UINT message, std::uintptr_t wParam,
                       std::intptr_t lParam) override;
    DcHandle BeginPaint(WindowHandle window) override;
    void EndPaint(WindowHandle window, DcHandle dc) override;
    BOOL DrawIconAt(DcHandle dc, int x, int y, IconHandle icon) override;
    void DefaultSysCommand(WindowHandle window, UINT id, std::intptr_t lParam) override;
    void AcceptDropFiles(WindowHandle window, BOOL accept) override;
    void SetCaption(WindowHandle window, const char* text) override;
    void PumpEvents(int maxWaitMs) override;
    void Wake() override;

protected:
    void CloseBoxes() override;

    // The live top-level window behind a handle, or null.
    QWidget* FindWindow(WindowHandle window) const;

private:
    DialogWindow* FindDialogWindow(WindowHandle window) const;
    // Shows a window owned by owner (or by none) and waits until it finishes.
    int RunNested(QDialog& window, QWidget* owner);

    std::vector<QPointer<QWidget>> m_windows;      // every top-level window shown
    std::vector<DialogWindow*> m_dialogs;          // the dialogs in a modal run
};

}  // namespace platform::qt
