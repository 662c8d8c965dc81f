#include "platform/Ui.h"

#include "platform/Dialog.h"

namespace platform {

namespace {

UiBackend* g_backend = nullptr;

}  // namespace

UiBackend* SetUiBackend(UiBackend* backend)
{
    UiBackend* previous = g_backend;
    g_backend = backend;
    return previous;
}

UiBackend* GetUiBackend() { return g_backend; }

int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, UINT flags)
{
    if (!g_backend)
        return IDOK;
    return g_backend->MessageBox(owner, text ? text : "",
                                 caption ? caption : GetAppDisplayName().c_str(), flags);
}

int RunOpenFileDialog(const OpenFileRequest& request, std::string& answer, std::size_t* fileOffset)
{
    return g_backend ? g_backend->OpenFiles(request, answer, fileOffset) : IDCANCEL;
}

WindowHandle GetActiveWindow() { return g_backend ? g_backend->GetActiveWindow() : nullptr; }

}  // namespace platform
