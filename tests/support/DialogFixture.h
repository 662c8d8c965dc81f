// A main dialog without a window, its files in a temporary folder, and a
// recording UI, for driving the commands through the dialog's event table.
#pragma once

#include "app/ExifToolDlg.h"
#include "res/Strings.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// The language of the program's texts for as long as it lives; the one
// before it afterwards.
class LanguageScope {
public:
    explicit LanguageScope(ResLanguage language) : m_previous(GetResLanguage()) { SetResLanguage(language); }
    ~LanguageScope() { SetResLanguage(m_previous); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    ResLanguage m_previous;
};

// The dialog's tests read its texts as a Traditional Chinese user sees them,
// whose file-error texts are fixed word for word.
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

    LanguageScope language{ResLanguage::TraditionalChinese};
    RecordingUi ui;
    TempDir dir;
    CExifToolDlg dlg;
};
