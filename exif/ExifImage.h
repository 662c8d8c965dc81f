// The Exif block image: a file's bytes from file offset 6 to its end, held with
// their length. Every read of those untrusted bytes goes through Read(), the
// one place that checks the bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CExifImage {
public:
    // A block of size bytes; throws CMemoryException when it cannot be had.
    explicit CExifImage(std::size_t size);

    unsigned char* Data() { return m_bytes.get(); }
    std::size_t Size() const { return m_size; }
    // A short read leaves an image of what was delivered.
    void Truncate(std::size_t delivered);

    // The n bytes (1 to 4) at offset as one number in the given byte order.
    // False, touching nothing, when any of them lies outside the image.
    bool Read(std::int64_t offset, unsigned n, bool bigEndian, std::uint32_t& value) const;
    bool Contains(std::int64_t offset, std::size_t n) const;

private:
    std::unique_ptr<unsigned char[]> m_bytes;
    std::size_t m_size;
};

// The current image; each load replaces (and so releases) the previous one.
extern std::unique_ptr<CExifImage> g_pExifImage;

// 1 when the image begins "Exif", II or MM; otherwise 0.
int HasExifSignature();

// Where the current image's TIFF header lies (0 when the image begins with II
// or MM, else 6, after "Exif\0\0") and whether it is big-endian (mark MM; any
// other mark reads little-endian). False when the mark is outside the image.
bool GetTiffLayout(int& nBase, bool& bBigEndian);
