// A main dialog without a window, its files in a temporary folder, and a
// recording UI, for driving the commands through the dialog's event table.
#pragma once

#include "app/ExifToolDlg.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

class DialogTest : public ::testing::Test {
protected:
    DialogTest() { dlg.m_hWnd = kMain; }

    // Writes a file and lists it.
    std::string List(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir.Write(name, bytes);
        dlg.m_lstFiles.AddString(path.c_str());
        return path;
    }

    // The boxes shown so far, then forgets them.
    std::vector<RecordedBox> TakeBoxes()
    {
        std::vector<RecordedBox> boxes;
        boxes.swap(ui.boxes);
        return boxes;
    }

    // A box owned by the dialog with the display name as its caption.
    static RecordedBox Box(const std::string& text, UINT flags = MB_OK)
    {
        return {kMain, text, platform::GetAppDisplayName(), flags};
    }

    static platform::WindowHandle const kMain;

    RecordingUi ui;
    TempDir dir;
    CExifToolDlg dlg;
};
