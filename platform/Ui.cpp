/*
 * Holds the one backend in use and routes boxes, file dialogs, icons and event pumping to it, with
 * fixed answers when there is none. The base backend supplies a timed wait that Wake cuts short
 * from another thread. After EndBoxes, requests for boxes and file dialogs are answered at once
 * without being shown.
 */
#include "platform/Ui.h"

#include "platform/files/Paths.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// Not owned: SetUiBackend hands back the previous pointer and deletes nothing.
UiBackend* g_backend = nullptr;

std::string DisplayNameOf(const std::string& program)
{
    const std::size_t slash = program.find_last_of(kPathSeparators);
    std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A leading dot belongs to the name: ".tool" stays whole, while "app.exe" becomes "app".
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

}  // namespace

struct UiBackend::Waiter {
    std::mutex mutex;
    std::condition_variable woken;
    // Keeps a Wake that comes before the wait from being lost; several before one Wait count as
    // one.
    bool pending = false;

    void Wait(int maxWaitMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        woken.wait_for(lock, std::chrono::milliseconds(maxWaitMs), [this] { return pending; });
        pending = false;
    }
    void Wake()
    {
        {
            // Changed under the lock, so Wake cannot slip in between a waiter's check of pending
            // and its sleep.
            const std::lock_guard<std::mutex> lock(mutex);
            pending = true;
        }
        woken.notify_all();
    }
};

UiBackend::UiBackend() : m_pWaiter(new Waiter) {}

UiBackend::~UiBackend() { delete m_pWaiter; }

void UiBackend::PumpEvents(int maxWaitMs) { m_pWaiter->Wait(maxWaitMs); }

void UiBackend::Wake() { m_pWaiter->Wake(); }

void UiBackend::EndBoxes()
{
    // Set before the open boxes close, so code that runs as they end already finds it set.
    m_bBoxesEnded = true;
    CloseBoxes();
}

void EndBoxes()
{
    if (g_backend)
        g_backend->EndBoxes();
}

void PumpEvents(int maxWaitMs)
{
    if (g_backend) {
        g_backend->PumpEvents(maxWaitMs);
        return;
    }
    // Nothing to handle and nobody to wake this: a short nap, then the caller looks again.
    std::this_thread::sleep_for(std::chrono::milliseconds(maxWaitMs > 5 ? 5 : maxWaitMs));
}

void WakeUi()
{
    if (g_backend)
        g_backend->Wake();
}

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
    // The program's boxes have OK alone, which is what Escape answers.
    if (g_backend->BoxesEnded())
        return IDOK;
    return g_backend->MessageBox(owner, text ? text : "",
                                 caption ? caption : GetAppDisplayName().c_str(), flags);
}

int RunOpenFileDialog(const OpenFileRequest& request, std::string& answer, std::size_t* fileOffset)
{
    if (!g_backend || g_backend->BoxesEnded())
        return IDCANCEL;
    return g_backend->OpenFiles(request, answer, fileOffset);
}

WindowHandle GetActiveWindow() { return g_backend ? g_backend->GetActiveWindow() : nullptr; }

IconHandle LoadAppIcon(UINT id) { return g_backend ? g_backend->LoadIconResource(id) : nullptr; }

const std::string& GetAppDisplayName()
{
    // Worked out on the first call and kept for the program's life, so the c_str() that
    // ShowMessageBox takes from it stays valid.
    static const std::string name = DisplayNameOf(ProgramFilePath());
    return name;
}

}  // namespace platform
