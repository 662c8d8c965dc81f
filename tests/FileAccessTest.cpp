// Reading, seeking and writing through the file layer, the same on every
// platform; each platform's opens and causes have tests of their own.
#include "platform/File.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(FileLayer, ReadSeekWriteAndShortFiles)
{
    TempDir dir;
    const std::string path = dir.Write("a.jpg", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    {
        CFile file(path.c_str(), CFile::modeReadWrite);
        EXPECT_EQ(file.GetLength(), 10u);
        file.SeekToBegin(6);
        unsigned char buffer[16] = {};
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);  // a short read is not an error
        EXPECT_EQ(buffer[0], 6);
        file.SeekToBegin(2);
        const unsigned char two[2] = {0xAA, 0xBB};
        file.Write(two, 2);
        file.Close();
        file.Close();  // a second close does nothing
        try {
            file.GetLength();
            ADD_FAILURE() << "length of a closed file";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::fileNotFound);  // no valid handle
        }
    }
    EXPECT_EQ(ReadFileBytes(path), (Bytes{0, 1, 0xAA, 0xBB, 4, 5, 6, 7, 8, 9}));
}
