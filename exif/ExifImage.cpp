/*
 * Serves bounds-checked reads of a file's bytes from a small cache of blocks, filled from an open
 * file or from a buffer in memory. Reads by image offset and by file offset both end in Copy,
 * which asks Fetch for one block after another; Fetch returns a held block or has Deliver read it
 * in. The cache and the file length change even in const methods, so two threads must not read one
 * image at once. Whatever is needed after Detach has to be fetched before it, and kept if reads in
 * between could push it out.
 */
#include "exif/ExifImage.h"

#include <climits>
#include <cstring>
#include <new>

CExifImage::CExifImage(CFile& file)
    : m_pFile(&file), m_nBlockSize(kBlockSize), m_nHeldBlocks(kHeldBlocks)
{
    // The length and identity the open found: one status query per file.
    m_nFileLength = file.GetStatus().length;
    m_identity = file.GetStatus().identity;
    m_measured = file.GetStatus();
    m_bHasIdentity = true;
}

// m_nFileLength is set from m_memory, which works because the class declares m_memory first. Zero
// sizes become 1, since the block size is a divisor and Fetch needs at least one block it may
// reuse.
CExifImage::CExifImage(std::vector<unsigned char> fileBytes, std::size_t blockSize,
                       std::size_t heldBlocks)
    : m_memory(std::move(fileBytes)),
      m_nFileLength(m_memory.size()),
      m_nBlockSize(blockSize ? blockSize : 1),
      m_nHeldBlocks(heldBlocks ? heldBlocks : 1)
{
}

CExifImage::~CExifImage() = default;

bool CExifImage::GetIdentity(CFileIdentity& identity) const
{
    if (m_bHasIdentity)
        identity = m_identity;
    return m_bHasIdentity;
}

// Without a status, as for an image made from memory, status is left alone and CFrameSizeWrite
// refuses to write.
bool CExifImage::GetMeasuredStatus(CFileStatus& status) const
{
    if (m_bHasIdentity)
        status = m_measured;
    return m_bHasIdentity;
}

bool CExifImage::Contains(std::int64_t offset, std::size_t n) const
{
    // With n held to INT32_MAX and offset not negative, the 64-bit sum below cannot wrap.
    if (offset < 0 || n > static_cast<std::size_t>(INT32_MAX))
        return false;
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + n;
    return end <= Size() && end <= static_cast<std::uint64_t>(INT32_MAX);
}

std::size_t CExifImage::Deliver(std::uint64_t fileOffset, unsigned char* out, std::size_t n) const
{
    ++m_nReads;
    if (m_pFile)
        return m_pFile->ReadAt(fileOffset, out, n);
    if (fileOffset >= m_memory.size())
        return 0;
    const std::size_t have = static_cast<std::size_t>(m_memory.size() - fileOffset);
    const std::size_t count = n < have ? n : have;
    std::memcpy(out, m_memory.data() + fileOffset, count);
    return count;
}

CExifImage::Block* CExifImage::Find(std::uint64_t index) const
{
    // m_nLast is only a hint, so both its range and the block's index are checked before it is
    // used.
    if (m_nLast < m_blocks.size() && m_blocks[m_nLast].index == index)
        return &m_blocks[m_nLast];
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks[i].index == index) {
            m_nLast = i;
            return &m_blocks[i];
        }
    }
    return nullptr;
}

// Runs while no block is held yet; Fetch has made sure that start lies before the end of the file,
// so the subtraction below cannot wrap. m_first may be there already if an earlier first read
// threw.
CExifImage::Block* CExifImage::FetchFirst(std::uint64_t index) const
{
    const std::uint64_t start = index * m_nBlockSize;
    const std::size_t span = m_nHeldBlocks * m_nBlockSize;
    if (!m_first) {
        m_first.reset(new (std::nothrow) unsigned char[span]);
        if (!m_first)
            throw CMemoryException();
    }
    const std::uint64_t want64 = m_nFileLength - start;
    const std::size_t want = want64 < span ? static_cast<std::size_t>(want64) : span;
    const std::size_t got = Deliver(start, m_first.get(), want);
    m_nFetched += got;
    // A file that turns out shorter than its length said ends where it ends.
    if (got < want)
        m_nFileLength = start + got;
    // The block asked for, then those after it as far as the read reached.
    for (std::size_t i = 0; i == 0 || i * m_nBlockSize < got; ++i) {
        Block block;
        block.index = index + i;
        block.bytes = m_first.get() + i * m_nBlockSize;
        const std::size_t left = got > i * m_nBlockSize ? got - i * m_nBlockSize : 0;
        block.size = left < m_nBlockSize ? left : m_nBlockSize;
        m_blocks.push_back(std::move(block));
    }
    // Counting down gives the farthest block the oldest use, so it is the first to make room.
    for (std::size_t i = m_blocks.size(); i-- > 0;)
        m_blocks[i].lastUse = ++m_nUses;  // the block asked for is the most recent
    m_nLast = 0;
    return &m_blocks[0];
}

// The pointer returned holds only until the next Fetch, which may refill that block or grow
// m_blocks and move its elements.
CExifImage::Block* CExifImage::Fetch(std::uint64_t index) const
{
    if (Block* held = Find(index)) {
        held->lastUse = ++m_nUses;
        return held;
    }
    const std::uint64_t start = index * m_nBlockSize;
    // Held blocks were looked for first, so they still answer after Detach; any other block gives
    // null from then on.
    if (!m_bAttached || start >= m_nFileLength)
        return nullptr;
    if (m_blocks.empty())
        return FetchFirst(index);

    // The least recently used block that is not kept makes room once the
    // held ones are all in use.
    std::size_t nHeld = 0;
    // The size of m_blocks stands for "no victim yet". Kept blocks are not counted, so they come
    // on top of m_nHeldBlocks and memory grows with what Keep asks for.
    std::size_t victim = m_blocks.size();
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks[i].kept)
            continue;
        ++nHeld;
        if (victim == m_blocks.size() || m_blocks[i].lastUse < m_blocks[victim].lastUse)
            victim = i;
    }
    if (nHeld < m_nHeldBlocks) {
        Block fresh;
        fresh.owned.reset(new (std::nothrow) unsigned char[m_nBlockSize]);
        if (!fresh.owned)
            throw CMemoryException();
        fresh.bytes = fresh.owned.get();
        m_blocks.push_back(std::move(fresh));
        victim = m_blocks.size() - 1;
    }

    Block& block = m_blocks[victim];
    block.index = UINT64_MAX;  // nobody's until filled: a read that throws leaves it so
    block.size = 0;
    const std::uint64_t want64 = m_nFileLength - start;
    const std::size_t want = want64 < m_nBlockSize ? static_cast<std::size_t>(want64) : m_nBlockSize;
    const std::size_t got = Deliver(start, block.bytes, want);
    block.index = index;
    block.size = got;
    m_nFetched += got;
    block.lastUse = ++m_nUses;
    m_nLast = victim;
    // A file that turns out shorter than its length said ends where it ends.
    if (got < want)
        m_nFileLength = start + got;
    return &block;
}

bool CExifImage::Copy(std::uint64_t fileOffset, unsigned char* out, std::size_t n) const
{
    // Comparing n first keeps m_nFileLength - n from wrapping, and no sum is formed that a huge
    // fileOffset could overflow.
    if (n > m_nFileLength || fileOffset > m_nFileLength - n)
        return false;
    while (n > 0) {
        const std::uint64_t index = fileOffset / m_nBlockSize;
        const std::size_t within = static_cast<std::size_t>(fileOffset % m_nBlockSize);
        const Block* block = Fetch(index);
        // A block can be shorter than the length promised when the file was cut. Bytes from
        // earlier blocks are in out by then, so out counts only when Copy returns true.
        if (!block || within >= block->size)
            return false;
        // Four bytes at file offset 4094, with 4096-byte blocks, are taken as two from block 0 and
        // two from block 1.
        const std::size_t take = n < block->size - within ? n : block->size - within;
        std::memcpy(out, block->bytes + within, take);
        out += take;
        fileOffset += take;
        n -= take;
    }
    return true;
}

std::size_t CExifImage::ReadUpTo(std::uint64_t fileOffset, unsigned char* out, std::size_t n) const
{
    // Twice at most: a fetch may find the file shorter than its length said,
    // and the second try asks for what is left then.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Say the length was given as 8192 but the file ends at 4100: a read of 512 bytes at 4096
        // fetches 4, lowers the length to 4100 and fails, and the second try asks for 4 and
        // returns them. After Detach, 0 can also mean that the block is not held.
        if (fileOffset >= m_nFileLength)
            return 0;
        const std::uint64_t left = m_nFileLength - fileOffset;
        const std::size_t toBlockEnd = m_nBlockSize - static_cast<std::size_t>(fileOffset % m_nBlockSize);
        std::size_t want = n < toBlockEnd ? n : toBlockEnd;
        if (want > left)
            want = static_cast<std::size_t>(left);
        if (Copy(fileOffset, out, want))
            return want;
    }
    return 0;
}

bool CExifImage::ReadBytes(std::int64_t offset, unsigned char* out, std::size_t n) const
{
    if (!Contains(offset, n))
        return false;
    // The image begins at file offset 6, hence the shift.
    return Copy(static_cast<std::uint64_t>(offset) + 6, out, n);
}

namespace {

std::uint32_t Number(const unsigned char* b, unsigned n, bool bigEndian)
{
    std::uint32_t v = 0;
    // The bytes 01 02 give 258 in big-endian order and 513 in little-endian. Callers pass at most
    // 4 bytes, so the shift stays below 32.
    for (unsigned i = 0; i < n; ++i)
        v |= static_cast<std::uint32_t>(b[i]) << (8 * (bigEndian ? n - 1 - i : i));
    return v;
}

}  // namespace

bool CExifImage::Read(std::int64_t offset, unsigned n, bool bigEndian, std::uint32_t& value) const
{
    unsigned char b[4];
    if (n == 0 || n > 4 || !ReadBytes(offset, b, n))
        return false;
    value = Number(b, n, bigEndian);
    return true;
}

bool CExifImage::ReadFromFileStart(std::int64_t fileOffset, unsigned n, bool bigEndian,
                                   std::uint32_t& value) const
{
    // The same reach as image offsets: no position past INT32_MAX.
    if (n == 0 || n > 4 || fileOffset < 0
        || static_cast<std::uint64_t>(fileOffset) + n > static_cast<std::uint64_t>(INT32_MAX) + 6)
        return false;
    unsigned char b[4];
    if (!Copy(static_cast<std::uint64_t>(fileOffset), b, n))
        return false;
    value = Number(b, n, bigEndian);
    return true;
}

void CExifImage::Keep(std::int64_t offset, std::size_t n) const
{
    // An n of 0 has no last byte, and n - 1 below would then name the wrong block.
    if (!Contains(offset, n) || n == 0)
        return;
    const std::uint64_t first = (static_cast<std::uint64_t>(offset) + 6) / m_nBlockSize;
    const std::uint64_t last = (static_cast<std::uint64_t>(offset) + 6 + n - 1) / m_nBlockSize;
    for (std::uint64_t index = first; index <= last; ++index) {
        // Twelve bytes at image offset 4085 are file bytes 4091 to 4102, so blocks 0 and 1 are
        // both kept. A block that cannot be fetched is passed over without a report, and a later
        // read of it returns false. The mark is not taken off again.
        if (Block* block = Fetch(index))
            block->kept = true;
    }
}
