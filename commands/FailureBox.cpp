#include "commands/FailureBox.h"

#include "platform/ErrorReport.h"
#include "platform/files/FileException.h"
#include "res/Strings.h"
#include "res/resource.h"

namespace {

// No file is to blame for a fault of the program's own: the generic cause,
// with the name left unknown.
CFileException AsFileException(const Failure& failure)
{
    if (failure.kind == Failure::Kind::File)
        return CFileException(failure.cause, failure.osError, failure.path);
    return CFileException(CFileException::genericException, 0, std::string());
}

}  // namespace

std::string DescribeFailure(const Failure& failure)
{
    if (failure.kind == Failure::Kind::Memory)
        return LoadResString(IDS_MEMORY_EXCEPTION);
    return platform::FormatFileError(AsFileException(failure));
}

void ShowFailureBox(platform::WindowHandle owner, const Failure& failure) noexcept
{
    try {
        if (failure.kind == Failure::Kind::Memory)
            platform::ShowMessageBox(owner, LoadResString(IDS_MEMORY_EXCEPTION), nullptr,
                                     MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL);
        else
            platform::ShowMessageBox(owner, DescribeFailure(failure).c_str(), nullptr, MB_OK | MB_ICONERROR);
    } catch (...) {
        // Memory, or the backend: nothing more can be shown from here.
    }
}
