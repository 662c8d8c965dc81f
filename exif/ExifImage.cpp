#include "exif/ExifImage.h"

#include "platform/FileException.h"

#include <cstdint>
#include <new>

std::unique_ptr<CExifImage> g_pExifImage;

CExifImage::CExifImage(std::size_t size) : m_size(size)
{
    // Not value-initialised: the read fills it, and Truncate trims what it does not.
    m_bytes.reset(new (std::nothrow) unsigned char[size ? size : 1]);
    if (!m_bytes)
        throw CMemoryException();
}

void CExifImage::Truncate(std::size_t delivered)
{
    if (delivered < m_size)
        m_size = delivered;
}

bool CExifImage::Contains(std::int64_t offset, std::size_t n) const
{
    // Positions are signed 32-bit, so bytes past INT32_MAX are out of reach too.
    if (offset < 0 || n > static_cast<std::size_t>(INT32_MAX))
        return false;
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + n;
    return end <= m_size && end <= static_cast<std::uint64_t>(INT32_MAX);
}

bool CExifImage::Read(std::int64_t offset, unsigned n, bool bigEndian, std::uint32_t& value) const
{
    if (n == 0 || n > 4 || !Contains(offset, n))
        return false;
    const unsigned char* b = m_bytes.get() + offset;
    std::uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i)
        v |= static_cast<std::uint32_t>(b[i]) << (8 * (bigEndian ? n - 1 - i : i));
    value = v;
    return true;
}

int HasExifSignature()
{
    const CExifImage* image = g_pExifImage.get();
    if (!image)
        return 0;
    std::uint32_t head = 0;
    if (image->Read(0, 4, true, head) && head == 0x45786966u)  // "Exif"
        return 1;
    std::uint32_t mark = 0;
    if (image->Read(0, 2, true, mark) && (mark == 0x4949u || mark == 0x4D4Du))
        return 1;
    return 0;
}

bool GetTiffLayout(int& nBase, bool& bBigEndian)
{
    const CExifImage* image = g_pExifImage.get();
    std::uint32_t mark = 0;
    if (!image || !image->Read(0, 2, true, mark))
        return false;
    nBase = (mark == 0x4949u || mark == 0x4D4Du) ? 0 : 6;
    if (!image->Read(nBase, 2, true, mark))
        return false;
    bBigEndian = mark == 0x4D4Du;
    return true;
}
