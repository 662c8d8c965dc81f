// Binary file access as the commands need it: exclusive open of an existing
// file for reading (flags 0) or reading and writing (flags 2), its status as
// the open found it, length, positioned read, in-place overwrite, the
// modification time, close. Every failure throws CFileException.
#pragma once

#include "platform/files/FileException.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// What makes a file the same file whatever its name: device and inode on
// POSIX, volume serial number and file index on Windows.
struct CFileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    bool operator==(const CFileIdentity& o) const { return volume == o.volume && index == o.index; }
    bool operator!=(const CFileIdentity& o) const { return !(*this == o); }
};

// What one status query at the open tells of a file.
struct CFileStatus {
    std::uint64_t length = 0;
    CFileIdentity identity;
    // Modification time in nanoseconds since 1970 (on Windows in steps of
    // 100 ns, the system's own).
    std::int64_t modified = 0;
    // Status change time, the same way; 0 where the query does not give it
    // (Windows). Together with the modification time it tells a file
    // rewritten in place, same inode and length, from the one measured.
    std::int64_t changed = 0;

    bool SameContentsAs(const CFileStatus& o) const
    {
        return identity == o.identity && length == o.length && modified == o.modified && changed == o.changed;
    }
};

class CFile {
public:
    enum OpenFlags : unsigned { modeRead = 0x0000, modeReadWrite = 0x0002 };

    // Opens at once and takes the file's status; throws CFileException
    // carrying the path as given. Anything but a regular file (a folder, a
    // FIFO, a device) is refused without waiting on it.
    CFile(const char* path, unsigned flags);
    ~CFile();  // closes quietly if still open

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // As the open found it: no further query of the file system.
    const CFileStatus& GetStatus() const { return m_status; }
    CFileIdentity GetIdentity() const { return m_status.identity; }
    // The length now (a fresh query).
    std::uint64_t GetLength() const;
    // Reads up to count bytes at offset; returns how many were delivered
    // (fewer at the end of the file).
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
    // Replaces count bytes at offset, in place: they must lie inside the file,
    // which is never lengthened or shortened (cause endOfFile otherwise). A
    // write that fails or falls short first puts back the bytes it had already
    // written, so the range holds either all its old bytes or all the new ones
    // when the error (with the full path) is raised.
    void Overwrite(std::uint64_t offset, const void* data, std::size_t count);
    // The same without reading first: old holds the count bytes that the
    // caller has just read at offset, which a failed write puts back. The
    // range must lie inside the length the open found.
    void Replace(std::uint64_t offset, const void* data, const void* old, std::size_t count);
    // Sets the modification time (nanoseconds since 1970).
    void SetModified(std::int64_t modified);
    // Holds the open file against other writers until LetWritersIn or the
    // close: on Linux a write lease (a program opening or truncating the file
    // waits until it is let go of, or the system's lease-break time passes),
    // on Windows the share mode the file was opened with already does. False
    // where the system gives no such hold (another descriptor is open on the
    // file, the file is not the user's own, a network or FUSE file system):
    // then nothing is held.
    bool HoldAgainstWriters();
    void LetWritersIn();
    // The file's status now, asked of the open file.
    CFileStatus QueryStatus() const;
    // Cuts the file to length (only ever to undo a lengthening this handle
    // caused).
    void CutTo(std::uint64_t length);
    void Close();
    // Closes so that an open of the same file that follows at once is not
    // refused by this handle's hold: the hold is let go of first, and waited
    // for. FUSE file systems that forward locks to their server let go of a
    // lock only while they process the close, after close() has returned;
    // there this costs one more round trip, which Close() does not wait for.
    void CloseForReopen();

    const std::string& GetFilePath() const { return m_strFilePath; }

private:
    friend class CWrittenFiles;

    intptr_t m_hFile;           // backend handle; -1 when closed
    std::string m_strFilePath;  // full path, for write failures
    CFileStatus m_status;
};

namespace platform {

// Test seam: runs before every CFile open with its path and flags, so that a
// test can change a file between two opens. Test-only: the programs never set
// it. Files are opened on several threads at once (the command line's
// --jobs), which only read the hook; set it only while no other thread opens
// a file.
using BeforeOpenHook = std::function<void(const char* path, unsigned flags)>;
void SetBeforeOpenHook(BeforeOpenHook hook);
void RunBeforeOpenHook(const char* path, unsigned flags);  // for the backends

}  // namespace platform
