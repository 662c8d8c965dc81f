// How an error that ends a handler reaches the user: one message box owned
// by the dialog the handler ran for, and the program goes on. Also the guard
// for every place where code of a toolkit, the system or a C library calls
// back into the program: an exception must not unwind through their frames.
#pragma once

#include "platform/Ui.h"

#include <exception>
#include <string>

class CFileException;

namespace platform {

// The message a file error shows: the cause's text with %1 replaced.
std::string FormatFileError(const CFileException& e);

// Shows the box for the exception being handled; call it only inside a catch
// block. A file error shows its cause's message with the error icon; memory
// running out "記憶體不足." with the warning icon, system-modal; anything else
// (a fault of the program's own logic) the message of the generic cause, as
// no file is to blame. A box that cannot be shown is left out.
void ReportCurrentException(WindowHandle owner) noexcept;

// Runs fn where a foreign frame called the program; whatever fn throws is
// reported (owned by owner) and goes no further. False when it threw.
template <typename F> bool RunGuarded(WindowHandle owner, F&& fn) noexcept
{
    try {
        fn();
        return true;
    } catch (...) {
        ReportCurrentException(owner);
        return false;
    }
}

// The same where a box would be out of place (drawing, a model's data): the
// failure is dropped and fallback returned.
template <typename F, typename R> R RunQuietly(F&& fn, R fallback) noexcept
{
    try {
        return fn();
    } catch (...) {
        return fallback;
    }
}

}  // namespace platform
