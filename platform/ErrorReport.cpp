/*
 * Words the exception being handled and shows it in a message box. File errors get their text from
 * the string resources, with the file's name filled in, and a failure of the box itself ends here.
 */
#include "platform/ErrorReport.h"

#include "platform/files/FileException.h"
#include "res/Strings.h"
#include "res/resource.h"

#include <new>

namespace platform {

std::string FormatFileError(const CFileException& e)
{
    // A cause outside the known range becomes genericException, so the sum with
    // IDS_FILE_CAUSE_BASE below cannot leave that range.
    const int cause = (e.m_cause >= 0 && e.m_cause <= CFileException::reachedThroughLink)
                          ? e.m_cause
                          : CFileException::genericException;
    const char* pattern = cause == CFileException::changedSinceMeasured ? LoadResString(IDS_FILE_CHANGED)
                          : cause == CFileException::notRegularFile   ? LoadResString(IDS_FILE_NOT_REGULAR)
                          : cause == CFileException::reachedThroughLink
                              ? LoadResString(IDS_FILE_THROUGH_LINK)
                              : LoadResString(IDS_FILE_CAUSE_BASE + static_cast<unsigned>(cause));
    const std::string name = e.m_strFileName.empty() ? LoadResString(IDS_UNNAMED_FILE)
                                                     : e.m_strFileName;
    std::string text;
    // The name is appended whole and not scanned again, so a %1 inside a file name stays as it is.
    // At the pattern's last character p[1] is the NUL.
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == '1') {
            text += name;
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

void ReportCurrentException(WindowHandle owner) noexcept
{
    try {
        try {
            // Rethrows the caller's exception so that its type picks the handler; with none being
            // handled this would end in std::terminate.
            throw;
        } catch (const CFileException& e) {
            ShowMessageBox(owner, FormatFileError(e).c_str(), nullptr, MB_OK | MB_ICONERROR);
        } catch (const std::bad_alloc&) {
            ShowMessageBox(owner, LoadResString(IDS_MEMORY_EXCEPTION), nullptr,
                           MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL);
        } catch (...) {
            // No file is to blame: the generic cause, with the name left unknown.
            const CFileException generic(CFileException::genericException, 0, std::string());
            ShowMessageBox(owner, FormatFileError(generic).c_str(), nullptr, MB_OK | MB_ICONERROR);
        }
    } catch (...) {
        // The box itself failed (memory, or the backend): nothing more can be
        // shown, and nothing may leave here.
    }
}

}  // namespace platform
