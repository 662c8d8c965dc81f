// The texts of a list box, in order, each with 32 bits of data beside it,
// kept in blocks of a bounded size: an insert or a removal moves the items of
// one block only, so a list of a hundred thousand paths grows as fast in any
// order as at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class ItemBlocks {
public:
    std::size_t Size() const { return m_size; }
    const std::string& At(std::size_t index) const;  // index < Size()
    std::uint32_t DataAt(std::size_t index) const;   // index < Size()
    void SetData(std::size_t index, std::uint32_t data);

    // The first index whose item is not before, for a predicate that holds
    // for a leading run of the items and for none after it.
    template <typename Before> std::size_t PartitionPoint(Before before) const;

    void Insert(std::size_t index, std::string text);  // index <= Size()
    void Erase(std::size_t index);                     // index < Size()
    void Clear();

private:
    struct Item {
        std::string text;
        std::uint32_t data = 0;
    };
    struct Place {
        std::size_t block;
        std::size_t offset;
    };
    // The block that holds index and its place there; index == Size() gives
    // the end of the last block.
    Place Locate(std::size_t index) const;

    std::vector<std::vector<Item>> m_blocks;  // none empty
    std::size_t m_size = 0;
    // The last block found and its first index: walks over neighbouring
    // items, as a command or a repaint makes them, start there.
    mutable std::size_t m_hintBlock = 0;
    mutable std::size_t m_hintStart = 0;
};

template <typename Before> std::size_t ItemBlocks::PartitionPoint(Before before) const
{
    // The first block whose last item is not before, then the place in it.
    std::size_t lo = 0;
    std::size_t hi = m_blocks.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (before(m_blocks[mid].back().text))
            lo = mid + 1;
        else
            hi = mid;
    }
    std::size_t index = 0;
    for (std::size_t b = 0; b < lo; ++b)
        index += m_blocks[b].size();
    if (lo == m_blocks.size())
        return index;
    const std::vector<Item>& block = m_blocks[lo];
    std::size_t first = 0;
    std::size_t last = block.size();
    while (first < last) {
        const std::size_t mid = first + (last - first) / 2;
        if (before(block[mid].text))
            first = mid + 1;
        else
            last = mid;
    }
    return index + first;
}

}  // namespace platform
