// quorvale-cli's entry point: the arguments as UTF-8, from the wide command
// line on Windows.
#include "cli/Cli.h"

#ifdef _WIN32
#include "platform/files/win32/Win32Text.h"

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string arg;
        // A name with a lone surrogate has no UTF-8 form; a stand-in
        // character could name another file.
        if (!platform::win32::Narrow(argv[i], std::wcslen(argv[i]), arg))
            return cli::UsageFailure("argument " + std::to_string(i) + " is not valid Unicode");
        args.push_back(std::move(arg));
    }
    return cli::RunCli(args);
}
#else
int main(int argc, char** argv)
{
    return cli::RunCli(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
