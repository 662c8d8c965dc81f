#include "platform/files/Stream.h"
#include "platform/files/win32/Win32Text.h"

#include <io.h>

namespace platform {

FILE* OpenReadStream(const char* path)
{
    std::wstring wide;
    if (!win32::Widen(path, wide))
        return nullptr;
    // The runtime refuses folders itself; devices (CON, pipes) are refused
    // here so the decoder never waits on one.
    FILE* stream = _wfopen(wide.c_str(), L"rb");
    if (!stream)
        return nullptr;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (GetFileType(h) != FILE_TYPE_DISK) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

}  // namespace platform
