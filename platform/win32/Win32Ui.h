// The Win32 backend of the platform layer: real dialogs built from the
// program's dialog resources, real message boxes, the system menu, icons and
// the common open-file dialog.
#pragma once

#include "platform/win32/Win32Api.h"

#include "platform/Ui.h"

#include <map>

namespace platform::win32 {

// Most calls only convert handles and text between the program's types and Win32's. What it keeps
// between calls is the program instance, the wake event and the paint contexts not yet ended.
class Win32Ui : public UiBackend {
public:
    explicit Win32Ui(HINSTANCE instance);
    ~Win32Ui() override;

    int MessageBox(WindowHandle owner, const char* text, const char* caption, UINT flags) override;
    WindowHandle GetActiveWindow() override;
    int RunModal(CDialog& dialog, WindowHandle owner) override;
    // EndDialog only marks the dialog as over; RunModal returns later, from the dialog's own loop.
    // Without a window nothing happens.
    void EndModal(CDialog& dialog, int result) override;
    int OpenFiles(const OpenFileRequest& request, std::string& answer, std::size_t* fileOffset) override;

    MenuHandle SystemMenu(WindowHandle window, BOOL revert) override;
    // A null text stays null and does not become an empty string.
    BOOL AppendMenuItem(MenuHandle menu, UINT flags, UINT id, const char* text) override;
    IconHandle LoadIconResource(UINT id) override;
    IconHandle SetWindowIcon(WindowHandle window, IconHandle icon, BOOL big) override;
    BOOL IsMinimized(WindowHandle window) override;
    Rect ClientRect(WindowHandle window) override;
    int SystemMetric(int index) override;
    std::intptr_t Send(WindowHandle window, UINT message, std::uintptr_t wParam,
                       std::intptr_t lParam) override;
    // The PAINTSTRUCT is kept under its device context, so EndPaint must get the same one; an
    // unknown one is ignored.
    DcHandle BeginPaint(WindowHandle window) override;
    void EndPaint(WindowHandle window, DcHandle dc) override;
    BOOL DrawIconAt(DcHandle dc, int x, int y, IconHandle icon) override;
    void DefaultSysCommand(WindowHandle window, UINT id, std::intptr_t lParam) override;
    void DefaultPaint(WindowHandle window) override;
    void ShowHelp(const std::string& helpFile, UINT topic) override;
    void AcceptDropFiles(WindowHandle window, BOOL accept) override;
    void SetCaption(WindowHandle window, const char* text) override;
    void PumpEvents(int maxWaitMs) override;
    // The event stays set until a wait takes it, so a Wake before PumpEvents is not lost.
    void Wake() override;

protected:
    // Returns before the boxes are gone, since WM_CLOSE is posted.
    void CloseBoxes() override;

private:
    HINSTANCE m_instance;
    HANDLE m_wake;  // an auto-reset event that ends PumpEvents' wait
    std::map<HDC, PAINTSTRUCT> m_paints;  // open paint contexts
};

}  // namespace platform::win32
