/*
 * Keeps a long list as a row of small vectors behind one running index. Access by index goes
 * through Locate, which turns the index into a block and an offset and remembers that block with
 * its first index. Edits must keep this memory true, or later lookups land on the wrong item.
 */
#include "platform/ItemBlocks.h"

#include <iterator>

namespace platform {

namespace {
// A block splits in two when it outgrows twice this.
constexpr std::size_t kBlockItems = 512;
}  // namespace

ItemBlocks::Place ItemBlocks::Locate(std::size_t index) const
{
    // From the block last found, forwards or backwards: walks over
    // neighbouring items, and two walks a little apart (a command feeding
    // its worker ahead while it marks the items done), take a step or two.
    std::size_t block = 0;
    std::size_t start = 0;
    if (m_hintBlock < m_blocks.size()) {
        block = m_hintBlock;
        start = m_hintStart;
        while (block > 0 && index < start) {
            --block;
            start -= m_blocks[block].size();
        }
    }
    // Stops at the last block even when index is past its items: with blocks of 512 and 300, index
    // 812 gives {1, 300}, where Insert appends.
    while (block + 1 < m_blocks.size() && index >= start + m_blocks[block].size()) {
        start += m_blocks[block].size();
        ++block;
    }
    m_hintBlock = block;
    m_hintStart = start;
    return {block, index - start};
}

const std::string& ItemBlocks::At(std::size_t index) const
{
    const Place at = Locate(index);
    return m_blocks[at.block][at.offset].text;
}

std::uint32_t ItemBlocks::DataAt(std::size_t index) const
{
    const Place at = Locate(index);
    return m_blocks[at.block][at.offset].data;
}

void ItemBlocks::SetData(std::size_t index, std::uint32_t data)
{
    const Place at = Locate(index);
    m_blocks[at.block][at.offset].data = data;
}

void ItemBlocks::Insert(std::size_t index, std::string text)
{
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        m_blocks.back().push_back({std::move(text), 0});
        m_size = 1;
        return;
    }
    // Locate leaves the hint on this block, whose first index neither the insertion nor a split
    // changes.
    const Place at = Locate(index);
    std::vector<Item>& block = m_blocks[at.block];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(at.offset), Item{std::move(text), 0});
    ++m_size;
    // At 1025 items the block keeps 512 and the other 513 move to a new block right after it.
    if (block.size() > 2 * kBlockItems) {
        std::vector<Item> tail(std::make_move_iterator(block.begin() + kBlockItems),
                                      std::make_move_iterator(block.end()));
        block.resize(kBlockItems);
        // This may relocate the vectors, so the reference block must not be used afterwards.
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(at.block) + 1, std::move(tail));
    }
}

void ItemBlocks::Erase(std::size_t index)
{
    const Place at = Locate(index);
    std::vector<Item>& block = m_blocks[at.block];
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(at.offset));
    --m_size;
    // PartitionPoint calls back() on blocks, so none may stay empty. The hint may name the removed
    // block and starts over.
    if (block.empty()) {
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(at.block));
        m_hintBlock = 0;
        m_hintStart = 0;
    }
}

void ItemBlocks::Clear()
{
    m_blocks.clear();
    m_size = 0;
    m_hintBlock = 0;
    m_hintStart = 0;
}

}  // namespace platform
