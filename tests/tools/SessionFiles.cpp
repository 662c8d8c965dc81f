// Writes and checks the files of the scripted sessions of the real program.
//
//   quorvale_session_files FOLDER          a.jpg, whose Exif dimensions disagree
//       with its frame; b.jpg, whose agree; broken.jpg, no JPEG at all; and,
//       for each, what it must hold after the session (NAME.expected)
//   quorvale_session_files --many FOLDER N N stale files, a thousand a folder
//   quorvale_session_files --verify FOLDER counts the files of --many that are
//       untouched and those corrected whole; fails on any other
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

Bytes Stale() { return MakeExifJpeg(48, 32, 1, 1); }
Bytes Corrected() { return MakeExifJpeg(48, 32, 48, 32); }

int WriteMany(const std::string& folder, long count)
{
    const Bytes stale = Stale();
    for (long i = 0; i < count; ++i) {
        char sub[32];
        std::snprintf(sub, sizeof sub, "/d%03ld", i / 1000);
        if (i % 1000 == 0)
            std::filesystem::create_directories(folder + sub);
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%06ld.jpg", i);
        WriteFileBytes(folder + sub + name, stale);
    }
    return 0;
}

int Verify(const std::string& folder)
{
    const Bytes stale = Stale();
    const Bytes corrected = Corrected();
    long untouched = 0, whole = 0, other = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        const Bytes bytes = ReadFileBytes(entry.path().u8string());
        if (bytes == stale) {
            ++untouched;
        } else if (bytes == corrected) {
            ++whole;
        } else {
            ++other;
            std::fprintf(stderr, "neither as it was nor corrected: %s\n", entry.path().u8string().c_str());
        }
    }
    std::printf("%ld untouched, %ld corrected, %ld other\n", untouched, whole, other);
    return other == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--many" && argc == 4)
        return WriteMany(argv[2], std::atol(argv[3]));
    if (mode == "--verify" && argc == 3)
        return Verify(argv[2]);
    if (argc != 2 || mode.rfind("--", 0) == 0) {
        std::fprintf(stderr, "usage: %s FOLDER | --many FOLDER N | --verify FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const Bytes broken = {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G', '\n'};
    const Bytes right = MakeExifJpeg(32, 16, 32, 16);
    WriteFileBytes(folder + "/a.jpg", MakeExifJpeg(64, 48, 1, 1));
    WriteFileBytes(folder + "/a.jpg.expected", MakeExifJpeg(64, 48, 64, 48));
    WriteFileBytes(folder + "/b.jpg", right);
    WriteFileBytes(folder + "/b.jpg.expected", right);
    WriteFileBytes(folder + "/broken.jpg", broken);
    WriteFileBytes(folder + "/broken.jpg.expected", broken);
    return 0;
}
