// Writes the files of the scripted session (scripts/asan-session.sh) into a
// folder: a.jpg, whose Exif dimensions disagree with its frame; b.jpg, whose
// agree; broken.jpg, no JPEG at all; and, for each, what it must hold after
// the session (NAME.expected).
#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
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
