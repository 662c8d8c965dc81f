// The file list: adding files through the open-file dialog, emptying the
// list, and what a change of selection enables.
#include "app/ExifToolDlg.h"

#include "platform/Paths.h"

#include <cstring>
#include <memory>

namespace {
constexpr std::size_t kAnswerSize = 10000;
constexpr std::size_t kPathBuffer = 1260;
}  // namespace

void CExifToolDlg::OnAddFile()
{
    char szDirectory[kPathBuffer] = {};
    char szPath[kPathBuffer] = {};

    platform::OpenFileRequest request;
    request.owner = m_hWnd;
    request.flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filterLabel = "JPG Files (*.JPG)";
    request.filterPattern = "*.jpg";

    std::unique_ptr<char[]> answer(new char[kAnswerSize]());
    std::uint16_t nFileOffset = 0;
    const int nResult =
        platform::RunOpenFileDialog(request, answer.get(), kAnswerSize, &nFileOffset);

    if (nResult == IDOK && nFileOffset > 0 && nFileOffset < kAnswerSize) {
        const char* pAnswer = answer.get();
        // The directory is the answer's first nFileOffset - 1 bytes, then one separator.
        const std::size_t nDirLength = nFileOffset - 1u;
        if (nDirLength + 1 < kPathBuffer) {
            std::memcpy(szDirectory, pAnswer, nDirLength);
            szDirectory[nDirLength] = platform::kPathSeparator;
            const std::size_t nPrefix = nDirLength + 1;

            std::size_t nCursor = nFileOffset;
            while (nCursor < kAnswerSize && pAnswer[nCursor] != '\0') {
                const char* pName = pAnswer + nCursor;
                const std::size_t nName = strnlen(pName, kAnswerSize - nCursor);
                // A path that does not fit the working buffer is passed over.
                if (nPrefix + nName < kPathBuffer) {
                    std::memcpy(szPath, szDirectory, nPrefix);
                    std::memcpy(szPath + nPrefix, pName, nName);
                    szPath[nPrefix + nName] = '\0';
                    if (m_lstFiles.FindString(-1, szPath) == LB_ERR)
                        m_lstFiles.AddString(szPath);
                }
                nCursor += nName + 1;
            }
        }
    }

    if (m_lstFiles.GetCount() != 0) {
        m_btnDeleteAll.EnableWindow(TRUE);
        m_btnCorrect.EnableWindow(TRUE);
    }
}

void CExifToolDlg::OnDeleteAll()
{
    m_lstFiles.ResetContent();
    m_btnDeleteAll.EnableWindow(FALSE);
    m_btnCorrect.EnableWindow(FALSE);
    m_btnCheck.EnableWindow(FALSE);
}

void CExifToolDlg::OnSelchangeFileList() { m_btnCheck.EnableWindow(TRUE); }
