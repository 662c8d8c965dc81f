// Writes the display-density cases for the check against a real browser
// (scripts/browser-check.sh):
//
//   quorvale_browser_cases FOLDER   NAME.jpg for each case, and cases.tsv:
//       name, frame, Exif sizes, ResolutionUnit (0: none), declared (0/1),
//       the size the engine says it is shown at, and the size Chromium was
//       found to show it at
#include "support/DensityFiles.h"
#include "support/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvale_browser_cases FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    std::FILE* table = std::fopen((folder + "/cases.tsv").c_str(), "w");
    if (!table) {
        std::perror("cases.tsv");
        return 1;
    }
    for (const DensityCase& c : DensityCases()) {
        WriteFileBytes(folder + "/" + c.name + ".jpg", MakeDensityJpeg(c));
        std::fprintf(table, "%s\t%d\t%d\t%u\t%u\t%u\t%d\t%d\t%d\t%d\t%d\n", c.name, c.frameWidth,
                     c.frameHeight, c.exifWidth, c.exifHeight, static_cast<unsigned>(c.unit), c.declared ? 1 : 0,
                     c.shownWidth, c.shownHeight, c.chromiumWidth, c.chromiumHeight);
    }
    return std::fclose(table) == 0 ? 0 : 1;
}
