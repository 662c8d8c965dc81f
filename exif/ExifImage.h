// The Exif block image: a file's bytes from file offset 6 to its end, with
// their length. The bytes are fetched from the file only as reads touch them,
// a block at a time, while the file is attached (the first fetch reads as
// many blocks as are held, in one read: a camera's Exif block and frame
// header mostly lie in its first 64 KiB, and on a network share every read
// is a round trip); a few recently used blocks
// are held, plus those that a lookup asked to keep, so memory stays small
// whatever the file's size. After Detach (the file is about to close) what is
// held stays readable and nothing more is fetched.
//
// Every read of those untrusted bytes goes through one bounds check (Copy).
#pragma once

#include "platform/files/File.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CExifImage {
public:
    static constexpr std::size_t kBlockSize = 4096;
    static constexpr std::size_t kHeldBlocks = 16;  // besides the kept ones

    // The image of an open file, which must stay open until Detach(). Takes
    // the file's length and identity now. Throws CFileException.
    explicit CExifImage(CFile& file);
    // The image of a file's bytes in memory (tests, fuzzing). Small blocks
    // exercise the same paths as a large file does.
    explicit CExifImage(std::vector<unsigned char> fileBytes, std::size_t blockSize = kBlockSize,
                        std::size_t heldBlocks = kHeldBlocks);
    ~CExifImage();
    CExifImage(const CExifImage&) = delete;
    CExifImage& operator=(const CExifImage&) = delete;

    // The file's length, and the image's (6 less, 0 for shorter files).
    std::uint64_t FileLength() const { return m_nFileLength; }
    std::uint64_t Size() const { return m_nFileLength > 6 ? m_nFileLength - 6 : 0; }
    // The identity of the file the image was taken from; false for an image
    // made from bytes in memory.
    bool GetIdentity(CFileIdentity& identity) const;
    // The whole status the open found (identity, length, times); false for
    // an image made from bytes in memory.
    bool GetMeasuredStatus(CFileStatus& status) const;

    // The n bytes (1 to 4) at image offset as one number in the given byte
    // order. False, touching nothing, when any of them lies outside the image
    // or is no longer held.
    bool Read(std::int64_t offset, unsigned n, bool bigEndian, std::uint32_t& value) const;
    // The same counted from the file's first byte (image offset + 6): the
    // JPEG segment walk starts at SOI, before the image.
    bool ReadFromFileStart(std::int64_t fileOffset, unsigned n, bool bigEndian,
                           std::uint32_t& value) const;
    // Up to n bytes from file offset on, as many as the file has there and
    // at most to the end of one block: the frame-size probe's input. 0 at
    // the end of the file.
    std::size_t ReadUpTo(std::uint64_t fileOffset, unsigned char* out, std::size_t n) const;
    // n bytes at image offset, copied out as they are.
    bool ReadBytes(std::int64_t offset, unsigned char* out, std::size_t n) const;
    // True when the n bytes at offset lie inside the image. Positions are
    // signed 32-bit numbers, so nothing past INT32_MAX does.
    bool Contains(std::int64_t offset, std::size_t n) const;

    // Holds the blocks of the n bytes at image offset for the image's life,
    // fetching them if need be, so that they stay readable after Detach.
    void Keep(std::int64_t offset, std::size_t n) const;
    // Stops fetching: the file is about to close.
    void Detach() { m_pFile = nullptr; m_memory.clear(); m_memory.shrink_to_fit(); m_bAttached = false; }

    // The answer of the search for the TIFF header (ExifSegments.cpp), kept
    // because the search may walk many segments and must also hold after
    // Detach.
    struct HeaderMemo {
        bool known = false;
        bool found = false;
        int nBase = 0;
    };
    HeaderMemo& Memo() const { return m_memo; }

    // For the tests of the memory bound: the bytes held in blocks now, and
    // all the bytes fetched since the image was made.
    std::size_t HeldBytes() const { return m_blocks.size() * m_nBlockSize; }
    std::uint64_t FetchedBytes() const { return m_nFetched; }
    // And the reads of the file that fetched them: on a share, round trips.
    std::uint64_t Reads() const { return m_nReads; }

private:
    struct Block {
        std::uint64_t index = 0;
        unsigned char* bytes = nullptr;  // in owned, or in the first read's span
        std::unique_ptr<unsigned char[]> owned;
        std::size_t size = 0;  // fewer than the block size at the end of the file
        bool kept = false;
        std::uint64_t lastUse = 0;
    };

    bool Copy(std::uint64_t fileOffset, unsigned char* out, std::size_t n) const;
    Block* Find(std::uint64_t index) const;
    Block* Fetch(std::uint64_t index) const;
    Block* FetchFirst(std::uint64_t index) const;
    std::size_t Deliver(std::uint64_t fileOffset, unsigned char* out, std::size_t n) const;

    CFile* m_pFile = nullptr;
    std::vector<unsigned char> m_memory;
    bool m_bAttached = true;
    bool m_bHasIdentity = false;
    CFileIdentity m_identity;
    CFileStatus m_measured;
    mutable std::uint64_t m_nFileLength = 0;  // shrinks if the file is found shorter
    std::size_t m_nBlockSize;
    std::size_t m_nHeldBlocks;
    mutable std::vector<Block> m_blocks;
    mutable std::unique_ptr<unsigned char[]> m_first;  // the first read's blocks
    mutable std::size_t m_nLast = 0;  // where the last read found its block
    mutable std::uint64_t m_nUses = 0;
    mutable std::uint64_t m_nFetched = 0;
    mutable std::uint64_t m_nReads = 0;
    mutable HeaderMemo m_memo;
};

// Ends the image's reads from its file before the file closes, however the
// reading ends.
struct DetachOnLeaving {
    CExifImage& image;
    ~DetachOnLeaving() { image.Detach(); }
};
