// Writes and checks the files of the scripted sessions of the real program.
//
//   quorvale_session_files FOLDER          a.jpg, whose Exif dimensions disagree
//       with its frame; b.jpg, whose agree; broken.jpg, no JPEG at all; and,
//       for each, what it must hold after the session (NAME.expected)
//   quorvale_session_files --many FOLDER N N stale files, a thousand a folder
//   quorvale_session_files --verify FOLDER counts the files of --many that are
//       untouched and those corrected whole; fails on any other
//   quorvale_session_files --race-write FOLDER N   N stale files of two frames
//       (48x32, 48x33) of one length
//   quorvale_session_files --race FOLDER           another program at work on
//       them until FOLDER/stop appears: each turn one file rewritten in place
//       with the other frame, cut to nothing and written again, or replaced
//       by a new file renamed over it
//   quorvale_session_files --race-verify FOLDER    fails on any file that is
//       not one of the two frames, stale or with sizes of its own frame
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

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

#ifndef _WIN32

// The four files a race may leave: each frame, stale or with its own sizes.
std::vector<Bytes> RaceFiles()
{
    Bytes tall = Stale();
    Bytes tallRight = Corrected();
    std::size_t frame = 0;
    for (std::size_t i = 2; i + 1 < tall.size() && frame == 0; ++i)
        if (tall[i] == 0xFF && tall[i + 1] == 0xC0)
            frame = i + 5;  // SOF0: marker, length, precision, then the height
    tall[frame + 1] = 33;
    tallRight[frame + 1] = 33;
    tallRight[HeightField(tallRight) + 3] = 33;
    return {Stale(), tall, Corrected(), tallRight};
}

std::string RaceName(const std::string& folder, long i) { return folder + "/r" + std::to_string(i) + ".jpg"; }

int RaceWrite(const std::string& folder, long count)
{
    const std::vector<Bytes> files = RaceFiles();
    for (long i = 0; i < count; ++i)
        WriteFileBytes(RaceName(folder, i), files[static_cast<std::size_t>(i % 2)]);
    return 0;
}

bool WriteAll(int fd, const Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int Race(const std::string& folder)
{
    const std::vector<Bytes> files = RaceFiles();
    long count = 0;
    while (std::filesystem::exists(RaceName(folder, count)))
        ++count;
    if (count == 0)
        return 2;
    std::mt19937 random(12345);
    long turns = 0;
    while (!std::filesystem::exists(folder + "/stop")) {
        const std::string path = RaceName(folder, static_cast<long>(random() % static_cast<unsigned long>(count)));
        const Bytes& stale = files[random() % 2];
        switch (random() % 3) {
        case 0: {  // the other frame, in place: same inode, same length
            const int fd = open(path.c_str(), O_WRONLY);
            if (fd >= 0) {
                WriteAll(fd, stale);
                close(fd);
            }
            break;
        }
        case 1: {  // cut to nothing, then written again
            const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
            if (fd >= 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                WriteAll(fd, stale);
                close(fd);
            }
            break;
        }
        default:  // a new file renamed over it
            WriteFileBytes(path + ".new", stale);
            std::filesystem::rename(path + ".new", path);
            break;
        }
        ++turns;
    }
    std::printf("%ld changes\n", turns);
    return 0;
}

int RaceVerify(const std::string& folder)
{
    const std::vector<Bytes> files = RaceFiles();
    long stale = 0, right = 0, other = 0;
    for (long i = 0; std::filesystem::exists(RaceName(folder, i)); ++i) {
        const Bytes bytes = ReadFileBytes(RaceName(folder, i));
        if (bytes == files[0] || bytes == files[1]) {
            ++stale;
        } else if (bytes == files[2] || bytes == files[3]) {
            ++right;
        } else {
            ++other;
            std::fprintf(stderr, "sizes not of its frame, or length changed (%zu bytes): %s\n", bytes.size(),
                         RaceName(folder, i).c_str());
        }
    }
    std::printf("%ld stale, %ld right, %ld other\n", stale, right, other);
    return other == 0 ? 0 : 1;
}

#endif

}  // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--many" && argc == 4)
        return WriteMany(argv[2], std::atol(argv[3]));
    if (mode == "--verify" && argc == 3)
        return Verify(argv[2]);
#ifndef _WIN32
    if (mode == "--race-write" && argc == 4)
        return RaceWrite(argv[2], std::atol(argv[3]));
    if (mode == "--race" && argc == 3)
        return Race(argv[2]);
    if (mode == "--race-verify" && argc == 3)
        return RaceVerify(argv[2]);
#endif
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
