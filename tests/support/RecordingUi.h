// A UI backend that records every message box and answers at once, so the
// dialogs' logic runs headless. The open-file dialog gives a scripted answer.
#pragma once

#include "platform/Ui.h"

#include <functional>
#include <string>
#include <vector>

struct RecordedBox {
    platform::WindowHandle owner;
    std::string text;
    std::string caption;
    UINT flags;

    bool operator==(const RecordedBox& o) const
    {
        return owner == o.owner && text == o.text && caption == o.caption && flags == o.flags;
    }
};

std::ostream& operator<<(std::ostream& os, const RecordedBox& box);

class RecordingUi : public platform::UiBackend {
public:
    RecordingUi();   // installs itself
    ~RecordingUi() override;  // puts the previous backend back

    int MessageBox(platform::WindowHandle owner, const char* text, const char* caption,
                   UINT flags) override;
    platform::WindowHandle GetActiveWindow() override { return activeWindow; }
    int RunModal(CDialog& dialog, platform::WindowHandle owner) override;
    void EndModal(CDialog& dialog, int result) override;
    int OpenFiles(const platform::OpenFileRequest& request, std::string& answer,
                  std::size_t* fileOffset) override;
    // Runs onPump, as the user's events would be handled, then waits.
    void PumpEvents(int maxWaitMs) override;

    // Scripts the next open-file answer in the classic layout: a single
    // full path, or a directory followed by names.
    void AnswerOpenFiles(int result, std::string directory, std::vector<std::string> names = {});

    std::vector<RecordedBox> boxes;
    platform::WindowHandle activeWindow = nullptr;
    std::function<void(const RecordedBox&)> onBox;  // runs while the "box" is up
    std::function<void()> onPump;  // runs while a command waits for its worker
    std::function<void(CDialog&)> onModal;  // runs while a modal dialog is up
    int closeBoxesCalls = 0;  // how often the boxes up were closed as Escape would
    std::vector<int> endModalResults;
    std::vector<platform::OpenFileRequest> openFileRequests;

protected:
    void CloseBoxes() override { ++closeBoxesCalls; }

private:
    platform::UiBackend* m_previous;
    int m_answerResult = IDCANCEL;
    std::string m_answer;
    std::size_t m_answerOffset = 0;
};
