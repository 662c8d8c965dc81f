#include "support/TiffBuilder.h"
#include "app/ExifToolDlg.h"
#include "exif/ExifImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void SetImage(const Bytes& bytes)
{
    g_pExifImage = std::make_unique<CExifImage>(bytes.size());
    if (!bytes.empty())
        std::memcpy(g_pExifImage->Data(), bytes.data(), bytes.size());
}

}  // namespace

TEST(ExifReader, ReadsFieldsInEitherOrder)
{
    SetImage({0x06, 0x40, 0x00, 0x00, 0x06, 0x40});
    struct Case {
        int at;
        unsigned n;
        BOOL big;
        std::uint32_t want;
    } cases[] = {
        {0, 2, TRUE, 1600}, {0, 2, FALSE, 16390}, {2, 4, TRUE, 1600}, {2, 4, FALSE, 1074135040},
    };
    for (const Case& c : cases) {
        int cursor = c.at;
        std::uint32_t v = 0;
        EXPECT_EQ(CExifToolDlg::ReadValue(cursor, v, c.n, c.big), 1);
        EXPECT_EQ(v, c.want) << c.at << " " << c.n << " " << c.big;
        EXPECT_EQ(cursor, c.at + static_cast<int>(c.n));
    }
}
