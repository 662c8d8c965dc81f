/*
 * Carries a termination signal to the main dialog as an ordinary event. The handler writes one
 * byte to a pipe, a notifier on the read end wakes the event loop, and EndSession dispatches from
 * there, outside signal context. The pipe and notifier are set up before the first handler is
 * installed.
 */
#include "platform/qt/SessionEnd.h"

#include "platform/Dialog.h"
#include "platform/WinApp.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform::qt {

namespace {

int g_signalPipe[2] = {-1, -1};

// All a signal handler may do: note it, for the event loop to see.
extern "C" void NoteSignal(int)
{
    const char byte = 1;
    const ssize_t ignored = write(g_signalPipe[1], &byte, 1);
    (void)ignored;
}

void EndSession()
{
    auto* dialog = dynamic_cast<CDialog*>(AfxGetMainWnd());
    if (!dialog)
        return;
    Event event;
    event.kind = EventKind::EndSession;
    event.ending = TRUE;
    dialog->Dispatch(event);
}

}  // namespace

void WatchSessionEnd(QApplication& application)
{
    // Non-blocking at both ends: a full pipe must not stall the handler, and the draining read
    // must return once the pipe is empty.
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
        char bytes[16];
        // Empties the pipe first, so three signals pending together end the session once.
        while (read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        EndSession();
    });
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current;
        if (sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO)
            && current.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace platform::qt
