// quorvale-cli with a file held between its two values: the first file whose
// values lie in different blocks stops after its width went in, announces
// it by creating the file named by the first argument, and goes on only once
// the program has been asked to stop. A signal that ended the program there
// would leave that file half corrected.
//
//   quorvale_cli_held [record:]MARKER check|correct|undo [OPTION]... PATH...
//
// With MARKER written "record:MARKER" the file is held instead between its
// record reaching the journal (--journal) and its first value.
//
// With --at-flush first, it is held instead in the flush at the end, after
// the first flush, for a minute, whatever is asked.
//
//   quorvale_cli_held --at-flush MARKER correct [OPTION]... PATH...
#include "cli/Cli.h"
#include "cli/System.h"
#include "engine/WriteSeam.h"
#include "platform/files/WrittenFiles.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--at-flush") {
        const std::string marker = argv[2];
        platform::SetFlushedHook([marker](long) {
            std::ofstream(marker) << "flushing\n";
            std::this_thread::sleep_for(std::chrono::seconds(60));
        });
        return cli::RunCli(std::vector<std::string>(argv + 3, argv + argc));
    }
    if (argc < 2)
        return 2;
    std::string marker = argv[1];
    const bool atRecord = marker.rfind("record:", 0) == 0;
    if (atRecord)
        marker.erase(0, 7);
    auto hold = [marker](const char*) {
        std::ofstream(marker) << "held\n";
        for (int waited = 0; cli::StopRequestFlag().load() == 0 && waited < 60000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    if (atRecord)
        engine::SetAfterRecordHook(hold);
    else
        engine::SetBetweenValuesHook(hold);
    return cli::RunCli(std::vector<std::string>(argv + 2, argv + argc));
}
