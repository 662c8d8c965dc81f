// <windows.h> first: the layer's own names give way to its definitions.
#include "platform/win32/Win32Text.h"
#include "platform/Ui.h"

namespace platform {

namespace {

std::string ComputeDisplayName()
{
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0)
            return std::string();
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);  // cut short: try a larger buffer
    }
    const std::size_t slash = exe.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? exe : exe.substr(slash + 1);
    const std::size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0)
        name.erase(dot);
    return win32::Narrow(name.c_str());
}

}  // namespace

const std::string& GetAppDisplayName()
{
    static const std::string name = ComputeDisplayName();
    return name;
}

}  // namespace platform
