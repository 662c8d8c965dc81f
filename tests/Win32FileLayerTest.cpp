// The Win32 file layer on real files: share mode 0, the read-only attribute,
// the error codes' causes and UTF-8 names with Chinese in them.
#include "platform/files/win32/Win32ErrorCause.h"
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"
#include "platform/files/Attributes.h"
#include "platform/files/Directory.h"
#include "platform/files/File.h"
#include "platform/files/Storage.h"
#include "support/HeldOpen.h"
#include "support/OpenError.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

// A missing last part is fileNotFound, while a path that breaks off earlier or cannot be a name at
// all is badPath. NUL is a name Windows can open, so its refusal has a cause of its own,
// notRegularFile.
TEST(Win32FileLayer, OpenCauses)
{
    TempDir dir;
    const std::string file = dir.Write("a.jpg", {1, 2, 3});
    struct Case {
        const char* name;
        std::string path;
        int cause;
    } cases[] = {
        {"missing", dir.path() + "\\none.jpg", CFileException::fileNotFound},
        {"missing folder", dir.path() + "\\none\\a.jpg", CFileException::badPath},
        {"through a file", file + "\\a.jpg", CFileException::badPath},
        {"bad character", dir.path() + "\\a<b.jpg", CFileException::badPath},
        {"not UTF-8", dir.path() + "\\\xff.jpg", CFileException::badPath},
        {"folder", dir.path(), CFileException::accessDenied},
        {"device", "NUL", CFileException::notRegularFile},
    };
    for (const Case& c : cases) {
        // The cause must not depend on the access asked for, so each path is tried both ways.
        for (unsigned flags : {CFile::modeRead, CFile::modeReadWrite}) {
            const CFileException e = OpenError(c.path, flags);
            EXPECT_EQ(e.m_cause, c.cause) << c.name << " flags " << flags << " error " << e.m_lOsError;
            EXPECT_EQ(e.m_strFileName, c.path) << c.name;  // the path as given
        }
    }
}

TEST(Win32FileLayer, ShareModeZeroExcludesEveryOtherOpener)
{
    TempDir dir;
    const std::string path = dir.Write("a.jpg", {1, 2, 3});
    {
        // Windows checks sharing for each handle, not each process, so this handle shuts out the
        // later opens of the same test too. The block ends its life before the open that must
        // succeed.
        CFile first(path.c_str(), CFile::modeRead);
        EXPECT_EQ(OpenError(path, CFile::modeRead).m_cause, CFileException::sharingViolation);
        EXPECT_EQ(OpenError(path, CFile::modeReadWrite).m_cause, CFileException::sharingViolation);
        // Unlike a flock, share mode 0 keeps every other opener out.
        EXPECT_FALSE(HeldOpen(path).ok());
    }
    // A cause of -1 from OpenError stands for an open that went through.
    EXPECT_EQ(OpenError(path, CFile::modeRead).m_cause, -1);  // released on close

    // Another program reading, letting others read and write: still refused.
    const HeldOpen other(path);
    // Sharing has to suit both sides: the other handle allows reading and writing, but an open
    // with share mode 0 cannot stand beside a reader that is already there.
    ASSERT_TRUE(other.ok());
    const CFileException e = OpenError(path, CFile::modeReadWrite);
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    // The system's own code is kept beside the cause it was turned into.
    EXPECT_EQ(e.m_lOsError, static_cast<long>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(e.m_strFileName, path);
}

TEST(Win32FileLayer, ReadOnlyAttributeRefusesWriting)
{
    TempDir dir;
    const std::string path = dir.Write("ro.jpg", {1, 2, 3});
    ShareFile(path, false);
    // The attribute bars writing only, so the same file still opens for reading.
    EXPECT_EQ(OpenError(path, CFile::modeRead).m_cause, -1);
    const CFileException e = OpenError(path, CFile::modeReadWrite);
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    EXPECT_EQ(e.m_lOsError, static_cast<long>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(e.m_strFileName, path);
}

TEST(Win32FileLayer, FailedWriteCarriesTheFullPath)
{
    TempDir dir;
    dir.Write("a.jpg", {1, 2, 3});
    // The current directory belongs to the whole process, so it is saved here and put back at the
    // end. Other tests build paths from it, and Windows will not delete a folder that is some
    // process's current directory.
    const std::wstring here = std::filesystem::current_path().wstring();
    ASSERT_TRUE(SetCurrentDirectoryW(platform::win32::Widen(dir.path().c_str()).c_str()));
    try {
        CFile file("a.jpg", CFile::modeRead);  // relative on purpose; writing is refused
        file.Overwrite(1, "x", 1);
        // Reached only if Overwrite did not throw; without it a write that went through would pass
        // the test unseen.
        ADD_FAILURE() << "wrote through a read-only handle";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
        // An open that fails names the path as it was given; a write that fails names the full
        // one, here the temporary folder joined to the relative a.jpg.
        EXPECT_EQ(e.m_strFileName, dir.path() + "\\a.jpg");
    }
    SetCurrentDirectoryW(here.c_str());
}

TEST(Win32FileLayer, ChineseNamesPassAsUtf8)
{
    TempDir dir;
    // u8path is needed because on Windows a plain std::string would be read in the system's code
    // page, not as UTF-8.
    std::filesystem::create_directory(std::filesystem::u8path(dir.path() + "\\照片"));
    const std::string path = dir.Write("照片\\測試圖.jpg", {7, 8, 9});
    {
        CFile file(path.c_str(), CFile::modeReadWrite);
        EXPECT_EQ(file.GetLength(), 3u);
        std::string full = path;  // the platform's own spelling of the name
        std::replace(full.begin(), full.end(), '/', '\\');
        EXPECT_EQ(file.GetFilePath(), full);
        EXPECT_EQ(OpenError(path, CFile::modeRead).m_strFileName, path);  // cause 11, named
    }
    {
        // The handle above is closed by the end of its block; while it was open this open would
        // have been refused as well.
        CFile file(path.c_str(), CFile::modeRead);
        unsigned char b = 0;
        EXPECT_EQ(file.ReadAt(0, &b, 1), 1u);
        EXPECT_EQ(b, 7);
    }
    const std::string missing = dir.path() + "\\照片\\沒有.jpg";
    const CFileException e = OpenError(missing, CFile::modeRead);
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_strFileName, missing);
}

TEST(Win32FileLayer, OpensOnlyFilesOnADiskAndKeepsTheirTime)
{
    TempDir dir;
    const std::string file = dir.Write("a.jpg", {1, 2, 3});
    // A folder, two devices and a missing file: whatever the cause, none of them may open.
    for (const std::string& bad : {dir.path(), std::string("NUL"), std::string("CON"), dir.path() + "\\x"})
        EXPECT_NE(OpenError(bad, CFile::modeRead).m_cause, -1) << bad;

    std::int64_t modified = 0;
    {
        CFile f(file.c_str(), CFile::modeReadWrite);
        EXPECT_EQ(f.GetStatus().length, 3u);
        // The time is in nanoseconds: 3600 seconds times 1000000000. LL is needed because long has
        // 32 bits on Windows and the product does not fit in it.
        modified = f.GetStatus().modified - 3600LL * 1000000000;  // an hour back
        const unsigned char old = 2, now = 9;
        // At offset 1 the new byte 9 takes the place of the old byte 2; the new bytes are passed
        // before the old ones.
        f.Replace(1, &now, &old, 1);
        // Set after the write, since writing moves the modification time on. The file is then
        // opened afresh to see that both the time and the byte outlasted the close.
        f.SetModified(modified);
        f.Close();
    }
    CFile f(file.c_str(), CFile::modeRead);
    EXPECT_EQ(f.GetStatus().modified, modified);
    unsigned char b[3];
    EXPECT_EQ(f.ReadAt(0, b, 3), 3u);
    EXPECT_EQ(b[1], 9);
}

TEST(Win32FileLayer, ErrorCodesOfConditionsThatCannotBeStaged)
{
    // One code for each cause that no test above meets on a real file.
    struct Case {
        // CauseFromError needs only the number, so a full disk or a failing drive can be checked
        // without having one.
        unsigned long error;
        int cause;
    } cases[] = {
        {NO_ERROR, CFileException::none},
        {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ERROR_WRITE_PROTECT, CFileException::accessDenied},
        {ERROR_NOT_DOS_DISK, CFileException::invalidFile},
        {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
        {ERROR_NO_SPOOL_SPACE, CFileException::directoryFull},
        {ERROR_SEEK, CFileException::badSeek},
        {ERROR_CRC, CFileException::hardIO},
        {ERROR_NOT_READY, CFileException::hardIO},
        {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_NOT_ENOUGH_MEMORY, CFileException::genericException},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::win32::CauseFromError(c.error), c.cause) << c.error;
}

TEST(Win32FileLayer, TheLongFormOfAPath)
{
    const std::wstring here = std::filesystem::current_path().wstring();
    struct Case {
        std::wstring path;
        std::wstring form;
    } cases[] = {
        {L"C:\\photos\\a.jpg", L"\\\\?\\C:\\photos\\a.jpg"},
        {L"c:/photos/./trip/../a.jpg", L"\\\\?\\c:\\photos\\a.jpg"},
        {L"\\\\server\\share\\相片\\a.jpg", L"\\\\?\\UNC\\server\\share\\相片\\a.jpg"},
        {L"a.jpg", L"\\\\?\\" + here + L"\\a.jpg"},
        {L"\\\\?\\C:\\photos\\..\\a.jpg", L"\\\\?\\C:\\photos\\..\\a.jpg"},  // taken as it is
        {L"\\\\.\\pipe\\x", L"\\\\.\\pipe\\x"},
        {L"NUL", L"NUL"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::win32::LongForm(c.path), c.form) << platform::win32::Narrow(c.path.c_str());
}

// 600 UTF-16 units, past the plain form's 259: the file layer and the folder
// walk reach the file, and hand back the path as it was given.
TEST(Win32FileLayer, PathsPastTheOldLimit)
{
    TempDir dir;
    // Each folder name is 60 units, well within the 255 that one part of a path may have; only the
    // whole path is to be too long.
    std::string part;
    for (int i = 0; i < 60; ++i)
        part += "相";
    std::string folder = dir.path() + "\\相簿";
    // A backslash and a part add 61 units. The loop stops while the folder is still under 590,
    // which leaves room for a backslash, a name and .JPG within 600.
    while (platform::win32::Widen(folder.c_str()).size() + 61 < 590)
        folder += "\\" + part;
    MakeFolders(folder);
    std::string path = folder + "\\";
    // 片 is a single unit, so the path reaches exactly 596 and the four units of .JPG make it 600.
    while (platform::win32::Widen(path.c_str()).size() < 596)
        path += "片";
    path += ".JPG";
    ASSERT_EQ(platform::win32::Widen(path.c_str()).size(), 600u);
    WriteFileBytes(path, {1, 2, 3});

    EXPECT_EQ(platform::GetPathKind(path), platform::PathKind::File);
    EXPECT_EQ(platform::GetPathKind(folder), platform::PathKind::Folder);
    EXPECT_FALSE(platform::IsOnlineOnly(path.c_str()));
    std::vector<std::string> found;
    platform::FindJpegFiles(dir.path(), found);
    EXPECT_EQ(found, std::vector<std::string>{path});
    CFile file(path.c_str(), CFile::modeReadWrite);
    EXPECT_EQ(file.GetFilePath(), path);
    const unsigned char old = 2, now = 9;
    file.Replace(1, &now, &old, 1);
    // Closed before the bytes are read back, because the handle lets no other opener in.
    file.Close();
    EXPECT_EQ(ReadFileBytes(path), (Bytes{1, 9, 3}));
}

// A path on a server is a share by its form, whether the server answers or
// not; a local drive's is not.
TEST(Win32FileLayer, SharesByTheirPath)
{
    EXPECT_TRUE(platform::IsOnShare("\\\\server\\share\\相片\\a.jpg"));
    EXPECT_TRUE(platform::IsOnShare("//server/share/a.jpg"));
    EXPECT_TRUE(platform::IsOnShare("\\\\?\\unc\\server\\share\\a.jpg"));
    TempDir dir;
    // Holds where the temporary folder is on a local drive.
    EXPECT_FALSE(platform::IsOnShare(dir.path()));
    EXPECT_FALSE(platform::IsOnShare(dir.Write("a.jpg", {1})));
    EXPECT_FALSE(platform::IsOnShare("C:\\windows"));
}
