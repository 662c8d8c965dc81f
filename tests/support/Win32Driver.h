// Driving the real Windows dialog in this process: the main dialog runs
// modally on the test's thread with the Win32 backend, and a second thread
// acts as the user through window messages.
#pragma once

#include "platform/win32/Win32Ui.h"

#include "app/ExifToolDlg.h"
#include "res/resource.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace win32test {

// Polls done every 20 ms until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 30000);
// A visible dialog or box of the thread, owned by owner (none for the main
// dialog or a box without an owner), with that caption when one is given.
HWND WaitForWindow(DWORD thread, HWND owner, const wchar_t* caption = nullptr);
void Click(HWND dialog, int id);
int Count(HWND main);
std::wstring Item(HWND main, int index);
bool Enabled(HWND main, int id);
std::wstring Text(HWND dialog, int id);
// Presses a box's OK and waits until it has gone.
void Dismiss(HWND box);

class Win32DialogTest : public ::testing::Test {
protected:
    Win32DialogTest();
    ~Win32DialogTest() override;

    // Runs the main dialog here while script acts on it from another thread;
    // the dialog ends with Exit afterwards.
    void Run(const std::function<void(HWND main)>& script);

    platform::win32::Win32Ui ui;
    platform::UiBackend* previous;
    DWORD uiThread = 0;
    TempDir dir;
    CExifToolDlg dlg;
};

}  // namespace win32test
