/*
 * Corrects one file from a single read of its head. The Exif marker gives the TIFF start, a scan
 * from there finds the two value fields, a walk over the JPEG segments finds the frame size, and
 * two positioned writes store that size in the fields. The read starts at file offset 0, so an
 * index into the buffer is also the offset to write at.
 */
#include "Floor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::uint32_t Get(const unsigned char* p, unsigned n, bool big)
{
    std::uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i)
        v |= static_cast<std::uint32_t>(p[i]) << (8 * (big ? n - 1 - i : i));
    return v;
}

void Put(unsigned char* p, std::uint32_t v, bool big)
{
    for (unsigned i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * (big ? 3 - i : i)));
}

// The file offset of the value field of the LONG entry with this tag.
std::size_t FindLongEntry(const unsigned char* head, std::size_t n, std::size_t tiff, bool big,
                          std::uint16_t tag)
{
    // Steps through even offsets after the 8-byte TIFF header instead of following the
    // directories, and the first match wins. Tag, type and count take 2 + 2 + 4 bytes, so the
    // value is 8 in.
    for (std::size_t at = tiff + 8; at + 12 <= n; at += 2)
        if (Get(head + at, 2, big) == tag && Get(head + at + 2, 2, big) == 4 && Get(head + at + 4, 4, big) == 1)
            return at + 8;
    return 0;
}

bool FindFrame(const unsigned char* head, std::size_t n, std::uint32_t& width, std::uint32_t& height)
{
    for (std::size_t at = 2; at + 9 <= n;) {
        if (head[at] != 0xFF)
            return false;
        const unsigned code = head[at + 1];
        // C4, C8 and CC lie among the frame codes but mark other segments.
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
            height = Get(head + at + 5, 2, true);
            width = Get(head + at + 7, 2, true);
            return true;
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed at 20.
        at += 2 + Get(head + at + 2, 2, true);
    }
    return false;
}

}  // namespace

bool FloorCorrect(const std::string& path, std::string& error)
{
    // Kept between calls, so bytes of an earlier file may lie past n.
    static thread_local std::vector<unsigned char> head(kFloorHead);
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const ssize_t got = read(fd, head.data(), head.size());
    const std::size_t n = got > 0 ? static_cast<std::size_t>(got) : 0;
    static const unsigned char kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    const unsigned char* exif = n ? static_cast<const unsigned char*>(memmem(head.data(), n, kExif, 6)) : nullptr;
    const std::size_t tiff = exif ? static_cast<std::size_t>(exif - head.data()) + 6 : 0;
    const bool big = tiff && head[tiff] == 'M';
    const std::size_t widthAt = tiff ? FindLongEntry(head.data(), n, tiff, big, 0xA002) : 0;
    const std::size_t heightAt = tiff ? FindLongEntry(head.data(), n, tiff, big, 0xA003) : 0;
    std::uint32_t width = 0, height = 0;
    if (!widthAt || !heightAt || !FindFrame(head.data(), n, width, height)) {
        close(fd);
        error = "no Exif sizes or frame in the first 64 KiB";
        return false;
    }
    unsigned char w[4], h[4];
    Put(w, width, big);
    Put(h, height, big);
    const bool ok = pwrite(fd, w, 4, static_cast<off_t>(widthAt)) == 4
                    && pwrite(fd, h, 4, static_cast<off_t>(heightAt)) == 4;
    if (!ok)
        error = std::strerror(errno);
    return close(fd) == 0 && ok;
}
