// A long path is shortened where it is least read: folders go from its
// middle, the file name and the words around it stay whole; a name longer
// than the room loses its own middle, keeping its start, end and extension.
#include "platform/ElidePath.h"

#include <gtest/gtest.h>

namespace {

// One unit a character, as a fixed-pitch font would draw them.
int Characters(const std::string& text)
{
    int n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

TEST(ElidePath, FoldersGoFromTheMiddleAndTheNameStaysWhole)
{
    const std::string path = "/srv/photos/2024/roll 01/IMG_0100.jpg";  // 37 characters
    const struct {
        int width;
        std::string shown;
    } cases[] = {
        {100, path},
        {37, path},
        {36, "/srv/…/2024/roll 01/IMG_0100.jpg"},
        {32, "/srv/…/2024/roll 01/IMG_0100.jpg"},
        {31, "/srv/…/roll 01/IMG_0100.jpg"},
        {27, "/srv/…/roll 01/IMG_0100.jpg"},
        {26, "/srv/…/IMG_0100.jpg"},
        {19, "/srv/…/IMG_0100.jpg"},
        {18, "…/IMG_0100.jpg"},
        {14, "…/IMG_0100.jpg"},
        // Not even the name fits: its middle goes, its end and extension stay.
        {13, "…/IMG_0…0.jpg"},
        {10, "…/IMG….jpg"},
        {7, "…/I…jpg"},
        {5, "…/I…g"},
        // Less than a character each side of the cut: the rest at its end.
        {4, "…/I…"},
        {1, "…"},
        {0, "…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ElidePath(path, c.width, Characters), c.shown) << c.width;
}

TEST(ElidePath, OtherShapesOfPath)
{
    const struct {
        std::string path;
        int width;
        std::string shown;
    } cases[] = {
        {"C:\\Users\\me\\Pictures\\2024\\a.jpg", 20, "C:\\…\\2024\\a.jpg"},
        {"\\\\server\\share\\photos\\a.jpg", 20, "\\\\server\\…\\a.jpg"},
        {"photos/2024/july/a.jpg", 19, "photos/…/july/a.jpg"},
        {"photos/2024/july/a.jpg", 18, "photos/…/a.jpg"},
        // Chinese names: cut between characters, never inside one.
        {"/相簿/二〇二四/七月/照片一.jpg", 16, "/相簿/…/七月/照片一.jpg"},
        {"/相簿/二〇二四/七月/照片一.jpg", 14, "/相簿/…/照片一.jpg"},
        {"/相簿/照片一二三四五六七八九.jpg", 10, "…/照片一….jpg"},
        // Names longer than the row, in long folders: the name shows.
        {"/srv/photos/long/Photographs from the family archive number 0001.jpg", 60,
         "/srv/…/Photographs from the family archive number 0001.jpg"},
        {"/srv/photos/long/Photographs from the family archive number 0001.jpg", 40,
         "…/Photographs from t…ive number 0001.jpg"},
        {"C:\\Users\\me\\a_very_long_name.jpeg", 10, "…\\a_….jpeg"},
        // A name alone loses its middle too, and keeps no "…/" before it.
        {"IMG_0100_long_name.jpg", 10, "IMG_…e.jpg"},
        {"README", 6, "README"},
        {"ab", 1, "…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ElidePath(c.path, c.width, Characters), c.shown) << c.path << " in " << c.width;
}

TEST(ElidePath, TheStatusLineKeepsTheReasonWhole)
{
    const std::string path = "/srv/photos/2024/roll 06/p0600.jpg";
    const std::string line = "Stopped at file 600 of 1,200: 存取 " + path + " 遭受拒絕.";
    const struct {
        int width;
        std::string shown;
    } cases[] = {
        {200, line},
        {63, "Stopped at file 600 of 1,200: 存取 /srv/…/roll 06/p0600.jpg 遭受拒絕."},
        {62, "Stopped at file 600 of 1,200: 存取 /srv/…/p0600.jpg 遭受拒絕."},
        {55, "Stopped at file 600 of 1,200: 存取 /srv/…/p0600.jpg 遭受拒絕."},
        {54, "Stopped at file 600 of 1,200: 存取 …/p0600.jpg 遭受拒絕."},
        {50, "Stopped at file 600 of 1,200: 存取 …/p0600.jpg 遭受拒絕."},
        // The name's middle goes before any of the words.
        {49, "Stopped at file 600 of 1,200: 存取 …/p06….jpg 遭受拒絕."},
        {44, "Stopped at file 600 of 1,200: 存取 …/p…g 遭受拒絕."},
        // Then the words, at the end.
        {43, "Stopped at file 600 of 1,200: 存取 …/p…g 遭受拒…"},
        {30, "Stopped at file 600 of 1,200:…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ElideLine(line, path, c.width, Characters), c.shown) << c.width;

    // A shorter wording of the same facts stands in where the whole does
    // not fit; the whole stays where it does.
    const std::string declared = "Declared for high-density screens: shown at 300 x 200 (frame 600 x 400, 2x)";
    const std::string brief = "Declared: shown at 300 x 200 (frame 600 x 400, 2x)";
    EXPECT_EQ(platform::ElideLine(declared, "", brief, 75, Characters), declared);
    EXPECT_EQ(platform::ElideLine(declared, "", brief, 74, Characters), brief);
    EXPECT_EQ(platform::ElideLine(declared, "", brief, 20, Characters), "Declared: shown at …");
    EXPECT_EQ(platform::ElideLine(declared, "", "", 60, Characters), declared.substr(0, 59) + "…");

    // A line without the path, or without one named, is cut at its end.
    EXPECT_EQ(platform::ElideLine("3 files: 1 corrected, 2 right", "", 12, Characters), "3 files: 1 …");
    EXPECT_EQ(platform::ElideLine("3 files: 1 corrected", "/elsewhere.jpg", 100, Characters),
              "3 files: 1 corrected");
}
