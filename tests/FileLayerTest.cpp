// The file layer's exclusive opens and its error causes, on real files.
#include "platform/files/File.h"
#include "platform/files/Storage.h"
#include "support/OpenError.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Each path in the table is opened for reading and for writing, and both must fail with the same
// cause. Paths that fail in the lookup give fileNotFound or badPath; those that are reached but
// are no regular file give accessDenied for a folder and notRegularFile for the others.
TEST(FileLayer, OpenCauses)
{
    TempDir dir;
    const std::string file = dir.Write("a.jpg", {1, 2, 3});
    const std::string fifo = dir.path() + "/pipe.jpg";
    // Nothing ever opens the other end, so a plain blocking open for reading would wait here
    // forever. The owner's mode 0600 keeps permissions from being the reason for the refusal.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        const char* name;
        std::string path;
        int cause;
    } cases[] = {
        {"missing", dir.path() + "/none.jpg", CFileException::fileNotFound},
        {"missing folder", dir.path() + "/none/a.jpg", CFileException::badPath},
        {"through a file", file + "/a.jpg", CFileException::badPath},
        {"name too long", dir.path() + "/" + std::string(300, 'x'), CFileException::badPath},
        {"folder", dir.path(), CFileException::accessDenied},
        {"FIFO, without hanging", fifo, CFileException::notRegularFile},
        {"device", "/dev/zero", CFileException::notRegularFile},
        {"empty path", "", CFileException::fileNotFound},
    };
    for (const Case& c : cases) {
        for (unsigned flags : {CFile::modeRead, CFile::modeReadWrite}) {
            const CFileException e = OpenError(c.path, flags);
            EXPECT_EQ(e.m_cause, c.cause) << c.name << " flags " << flags;
            EXPECT_EQ(e.m_strFileName, c.path) << c.name;  // the path as given
        }
    }
}

TEST(FileLayer, OpenIsExclusive)
{
    TempDir dir;
    const std::string path = dir.Write("a.jpg", {1, 2, 3});
    {
        // Even two readers shut each other out, and within one process too. The inner scope
        // matters: the destructor lets go of the file before the next check.
        CFile first(path.c_str(), CFile::modeRead);
        EXPECT_EQ(OpenError(path, CFile::modeRead).m_cause, CFileException::sharingViolation);
        EXPECT_EQ(OpenError(path, CFile::modeReadWrite).m_cause, CFileException::sharingViolation);
    }
    // OpenError answers with a cause of -1 when the open goes through.
    EXPECT_EQ(OpenError(path, CFile::modeRead).m_cause, -1);  // released on close
    {
        CFile first(path.c_str(), CFile::modeRead);
        // The object is still alive at the next open, so it is this call and not the destructor
        // that must release the file.
        first.CloseForReopen();
        first.CloseForReopen();  // once closed, nothing more
        EXPECT_EQ(OpenError(path, CFile::modeReadWrite).m_cause, -1);
    }

    // Another program holding a lock.
    const int fd = open(path.c_str(), O_RDONLY);
    // flock ties the lock to this separate open of the file, so it conflicts as another program's
    // would. A shared lock is the weakest kind, and it must be enough to refuse the open.
    ASSERT_EQ(flock(fd, LOCK_SH), 0);
    const CFileException e = OpenError(path, CFile::modeReadWrite);
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(e.m_strFileName, path);
    close(fd);
}

TEST(FileLayer, ReadOnlyFileRefusesWriting)
{
    TempDir dir;
    ShareFolder(dir.path());
    const std::string path = dir.Write("ro.jpg", {1, 2, 3});
    ShareFile(path, false);
    // Root passes over permission bits, so the opens run without privileges. The lambda returns
    // what went wrong, or an empty string.
    const std::string failure = RunUnprivileged([&]() -> std::string {
        // Reading has to work first: it shows that the folder can be reached, so the refusal below
        // comes from the file's missing write permission.
        if (OpenError(path, CFile::modeRead).m_cause != -1)
            return "read open failed";
        const CFileException e = OpenError(path, CFile::modeReadWrite);
        if (e.m_cause != CFileException::accessDenied || e.m_strFileName != path)
            return "cause " + std::to_string(e.m_cause) + " for " + e.m_strFileName;
        return "";
    });
    EXPECT_EQ(failure, "");
}

TEST(FileLayer, FailedWriteCarriesTheFullPath)
{
    // A file-size limit makes the write fail the way a full disk does.
    TempDir dir;
    // The file is made before the limit applies and is longer than it. Offset 8192 lies inside the
    // 10000 bytes, so the end-of-file check passes, but beyond the limit of 4096, so the write
    // itself fails.
    dir.Write("a.jpg", Bytes(10000, 1));
    const std::string result = RunWithFileSizeLimit(4096, [&]() -> std::string {
        if (chdir(dir.path().c_str()) != 0)
            return "chdir failed";
        try {
            CFile file("a.jpg", CFile::modeReadWrite);  // relative on purpose
            file.Overwrite(8192, "x", 1);
        } catch (const CFileException& e) {
            if (e.m_cause != CFileException::diskFull)
                return "cause " + std::to_string(e.m_cause);
            return e.m_strFileName == dir.path() + "/a.jpg" ? "" : "named " + e.m_strFileName;
        }
        return "the write past the limit succeeded";
    });
    EXPECT_EQ(result, "");
}

TEST(FileLayer, StatusOfTheOpenAndTimesKept)
{
    TempDir dir;
    const std::string path = dir.Write("a.jpg", Bytes(5000, 7));
    // Times in the past, so that a read would move the access time on.
    const timespec past[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
    // The access time is set earlier than the modification time, so a mount that updates access
    // times only when they lag behind would also move it on a read.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    {
        CFile file(path.c_str(), CFile::modeRead);
        EXPECT_EQ(file.GetStatus().length, 5000u);
        EXPECT_EQ(file.GetStatus().identity.index, static_cast<std::uint64_t>(before.st_ino));
        // The time is one count of nanoseconds since the epoch, here 1100000000987654321, which
        // needs 64-bit arithmetic.
        EXPECT_EQ(file.GetStatus().modified, 1100000000LL * 1000000000 + 987654321);
        unsigned char b[16];
        // Only 10 of the 16 bytes asked for lie before the end: 5000 - 4990.
        EXPECT_EQ(file.ReadAt(4990, b, sizeof b), 10u);
    }
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);  // as the owner, reading leaves it

    // A write moves the modification time; SetModified puts it back exactly.
    {
        CFile file(path.c_str(), CFile::modeReadWrite);
        const unsigned char old = 7, now = 8;
        // The new byte comes first, then the one expected there now: the file was filled with 7.
        file.Replace(100, &now, &old, 1);
        // GetStatus still gives the time found at the open, not the one Replace has just caused;
        // otherwise there would be nothing to put back.
        file.SetModified(file.GetStatus().modified);
        file.Close();
    }
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    // The nanoseconds are compared as well, so a time rounded to seconds or microseconds would
    // fail.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(ReadFileBytes(path)[100], 8);

    // Replace stays inside the length the open found.
    CFile file(path.c_str(), CFile::modeReadWrite);
    const unsigned char x[2] = {1, 2};
    try {
        // 4999 + 2 is 5001, one byte past the length, although the first byte alone would fit.
        file.Replace(4999, x, x, 2);
        ADD_FAILURE() << "a write past the end went through";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::endOfFile);
    }
    EXPECT_EQ(ReadFileBytes(path).size(), 5000u);
}

// The test's folder is on a local disk (CI's and a developer's); a path the
// system cannot look at is taken as local.
TEST(FileLayer, LocalFoldersAreNoShare)
{
    TempDir dir;
    EXPECT_FALSE(platform::IsOnShare(dir.path()));
    EXPECT_FALSE(platform::IsOnShare(dir.Write("a.jpg", {1})));
    EXPECT_FALSE(platform::IsOnShare(dir.path() + "/none/a.jpg"));
    EXPECT_FALSE(platform::IsOnShare(""));
}
