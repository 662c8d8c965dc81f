// Positioned reads, identity and in-place writes through the file layer, the same on every
// platform; each platform's opens and causes have tests of their own.
#include "platform/files/File.h"
#include "platform/files/WrittenFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

TEST(FileLayer, PositionedReadsIdentityAndOverwritesInPlace)
{
    TempDir dir;
    const Bytes bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::string path = dir.Write("a.jpg", bytes);
    const std::string other = dir.Write("b.jpg", bytes);
    CFileIdentity identity;
    {
        CFile file(path.c_str(), CFile::modeRead);
        identity = file.GetIdentity();
        unsigned char buffer[8] = {};
        EXPECT_EQ(file.ReadAt(7, buffer, sizeof buffer), 3u);
        EXPECT_EQ(buffer[0], 7);
        EXPECT_EQ(file.ReadAt(20, buffer, sizeof buffer), 0u);
    }
    EXPECT_EQ(CFile(path.c_str(), CFile::modeRead).GetIdentity(), identity);
    EXPECT_NE(CFile(other.c_str(), CFile::modeRead).GetIdentity(), identity);

    CFile file(path.c_str(), CFile::modeReadWrite);
    const unsigned char two[2] = {0xAA, 0xBB};
    file.Overwrite(8, two, 2);
    // Never past the end: the file keeps its length and its bytes.
    for (std::uint64_t at : {9u, 10u, 4000000000u}) {
        try {
            file.Overwrite(at, two, 2);
            ADD_FAILURE() << "wrote past the end at " << at;
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::endOfFile) << at;
            EXPECT_EQ(e.m_strFileName, file.GetFilePath()) << at;
        }
    }
    EXPECT_EQ(file.GetLength(), 10u);
    file.Close();
    file.Close();  // a second close does nothing
    try {
        file.GetLength();
        ADD_FAILURE() << "length of a closed file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);  // no valid handle
    }
    EXPECT_EQ(ReadFileBytes(path), (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 0xAA, 0xBB}));
}

// What a run wrote is flushed at its end without holding the files meanwhile:
// a file noted as written opens again at once, as the same path named twice
// in a run needs.
TEST(FileLayer, WrittenFilesAreFlushedWithoutBeingHeld)
{
    TempDir dir;
    const std::string a = dir.Write("a.jpg", Bytes(100, 1));
    const std::string b = dir.Write("b.jpg", Bytes(100, 1));
    CWrittenFiles written;
    int flushes = 0;
    platform::SetFlushedHook([&](long error) { flushes += error == 0; });
    for (const std::string& path : {a, b, a}) {
        CFile file(path.c_str(), CFile::modeReadWrite);
        const unsigned char x = 2;
        file.Overwrite(10, &x, 1);
        written.Add(file);
        file.Close();
    }
    EXPECT_NO_THROW(CFile(a.c_str(), CFile::modeReadWrite).Close());
    EXPECT_NO_THROW(written.Flush());
    EXPECT_FALSE(written.Pending());
    EXPECT_NO_THROW(written.Flush());  // nothing left to flush
    platform::SetFlushedHook(nullptr);
    EXPECT_EQ(ReadFileBytes(a)[10], 2);
    EXPECT_EQ(flushes, 3);  // each file by itself, as it is written (Windows) or at the end

    // Past the files flushed each by itself, the file systems are synced:
    // the same, without holding any file.
    flushes = 0;
    platform::SetFlushedHook([&](long error) { flushes += error == 0; });
    std::vector<std::string> many;
    for (std::size_t i = 0; i <= CWrittenFiles::kFilesFlushedEach; ++i)
        many.push_back(dir.Write("m" + std::to_string(i) + ".jpg", Bytes(100, 1)));
    for (const std::string& path : many) {
        CFile file(path.c_str(), CFile::modeReadWrite);
        const unsigned char x = 3;
        file.Overwrite(10, &x, 1);
        written.Add(file);
        file.Close();
        EXPECT_NO_THROW(CFile(path.c_str(), CFile::modeReadWrite).Close());
    }
    EXPECT_NO_THROW(written.Flush());
    EXPECT_FALSE(written.Pending());
    platform::SetFlushedHook(nullptr);
#ifdef _WIN32
    EXPECT_EQ(flushes, static_cast<int>(many.size()));  // each file as it is written
#else
    EXPECT_EQ(flushes, 1);  // the one file system, once
#endif
}

TEST(FileLayer, EveryFileErrorNamesTheFile)
{
    TempDir dir;
    const std::string a = dir.Write("a.jpg", Bytes(100, 1));
    CFile file(a.c_str(), CFile::modeRead);
    file.Close();
    unsigned char byte = 0;
    const std::function<void()> operations[] = {
        [&] { file.ReadAt(0, &byte, 1); },
        [&] { file.GetLength(); },
        [&] { file.QueryStatus(); },
        [&] { file.SetModified(0); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_strFileName, file.GetFilePath());
            EXPECT_FALSE(e.m_strFileName.empty());
        }
    }
}
