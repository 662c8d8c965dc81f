/*
 * Plays the part of the user interface for dialog tests without showing a window. While an object
 * lives it is the current backend: message boxes, modal runs and open-file requests arrive here,
 * are recorded or passed to the test's callbacks, and get their answer at once. Its destructor
 * reinstalls the backend it replaced, so nested objects must end in reverse order of their
 * creation.
 */
#include "support/RecordingUi.h"
#include "support/TestStateFolder.h"

#include "platform/Dialog.h"
#include "platform/files/Paths.h"

#include <ostream>

std::ostream& operator<<(std::ostream& os, const RecordedBox& box)
{
    return os << "{owner " << box.owner << ", \"" << box.text << "\", \"" << box.caption
              << "\", 0x" << std::hex << box.flags << std::dec << "}";
}

RecordingUi::RecordingUi() : m_previous(platform::SetUiBackend(this))
{
    // A dialog driven here keeps its journals in the tests' folder.
    UseTestStateFolder();
}

RecordingUi::~RecordingUi() { platform::SetUiBackend(m_previous); }

int RecordingUi::MessageBox(platform::WindowHandle owner, const char* text, const char* caption,
                            UINT flags)
{
    boxes.push_back({owner, text, caption, flags});
    if (onBox)
        onBox(boxes.back());
    return IDOK;
}

int RecordingUi::RunModal(CDialog& dialog, platform::WindowHandle)
{
    // Initialization comes first, so onModal finds the dialog already set up and can act on its
    // controls.
    dialog.OnInitDialog();
    if (onModal)
        onModal(dialog);
    // Closed as Escape would once the boxes were ended while it was up.
    if (BoxesEnded())
        return IDCANCEL;
    // A modal result of -1 counts as no result, so a dialog that nothing ended reports IDCANCEL.
    return dialog.GetModalResult() == -1 ? IDCANCEL : dialog.GetModalResult();
}

void RecordingUi::EndModal(CDialog&, int result) { endModalResults.push_back(result); }

void RecordingUi::PumpEvents(int maxWaitMs)
{
    if (onPump)
        onPump();
    platform::UiBackend::PumpEvents(maxWaitMs);
}

void RecordingUi::AnswerOpenFiles(int result, std::string directory, std::vector<std::string> names)
{
    m_answerResult = result;
    if (names.empty()) {
        // One file: its full path; the first name follows the last separator.
        m_answer = directory;
        // With "/a/b.jpg" and "/" as separator, the answer is that path plus a NUL and the offset
        // is 3, where "b.jpg" starts.
        m_answer.push_back('\0');
        const std::size_t slash = directory.find_last_of(platform::kPathSeparator);
        m_answerOffset = slash == std::string::npos ? 0 : slash + 1;
        return;
    }
    m_answer = directory;
    m_answer.push_back('\0');
    // The offset is taken before the names are added: "/a" with x and y gives "/a", NUL, x, NUL,
    // y, NUL, NUL and offset 3. The extra NUL ends the list.
    m_answerOffset = m_answer.size();
    for (const std::string& name : names) {
        m_answer += name;
        m_answer.push_back('\0');
    }
    m_answer.push_back('\0');
}

int RecordingUi::OpenFiles(const platform::OpenFileRequest& request, std::string& answer,
                           std::size_t* fileOffset)
{
    openFileRequests.push_back(request);
    // Any other result leaves answer and fileOffset untouched. The script is not used up, so later
    // calls get the same answer.
    if (m_answerResult != IDOK)
        return m_answerResult;
    answer = m_answer;
    *fileOffset = m_answerOffset;
    return IDOK;
}
