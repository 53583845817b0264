#pragma once
// A long array of which only some ranges are stored: the blocks' values one
// after the other in `data`, and per block its first index, its end index
// and the offset from a logical index to its place in `data`. Elements
// outside every block read as zero. Built once and never changed, so it is
// shared between the sources that read it.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zel {

template <class T>
class block_sparse_array {
public:
    struct block {
        std::uint64_t first;
        std::uint64_t end;
        // data index = logical index + offset, modulo 2^64.
        std::uint64_t offset;
    };

    static constexpr std::size_t no_block = static_cast<std::size_t>(-1);

    block_sparse_array() = default;

    // Blocks ascend by first index and do not overlap. A block whose values
    // would lie outside `data` throws std::out_of_range, so reading an
    // element never leaves the stored values.
    block_sparse_array(std::vector<T> data, std::vector<block> blocks, std::uint64_t size)
        : data_(std::move(data)), blocks_(std::move(blocks)), size_(size) {
        for (const block& b : blocks_) {
            if (b.end < b.first) throw std::out_of_range("block ends before it starts");
            const std::uint64_t start = b.first + b.offset;
            if (start > data_.size() || b.end - b.first > data_.size() - start)
                throw std::out_of_range("block lies outside the stored values");
        }
    }

    // The last block whose first index is not greater than i, or no_block.
    std::size_t find_block(std::uint64_t i) const {
        const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), i,
                                            [](std::uint64_t index, const block& b) { return index < b.first; });
        return after == blocks_.begin() ? no_block : static_cast<std::size_t>(after - blocks_.begin() - 1);
    }

    T operator[](std::uint64_t i) const {
        const std::size_t found = find_block(i);
        if (found == no_block || i >= blocks_[found].end) return T{};
        return data_[i + blocks_[found].offset];
    }

    std::uint64_t size() const { return size_; }
    const std::vector<T>& data() const { return data_; }
    const std::vector<block>& blocks() const { return blocks_; }

private:
    std::vector<T> data_;
    std::vector<block> blocks_;
    std::uint64_t size_ = 0;
};

}  // namespace zel
