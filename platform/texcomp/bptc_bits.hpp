#pragma once
// Bit-level access to one 128-bit BC6H or BC7 block, least significant bit
// of byte 0 first.
#include <cstdint>

namespace platform::texcomp {

class bptc_bit_writer {
public:
    explicit bptc_bit_writer(std::uint8_t* block) : block_(block) {
        for (int i = 0; i < 16; ++i) block_[i] = 0;
    }
    void write(std::uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i, ++position_) {
            if ((value >> i) & 1u) block_[position_ >> 3] |= static_cast<std::uint8_t>(1u << (position_ & 7));
        }
    }
    int position() const { return position_; }

private:
    std::uint8_t* block_;
    int position_ = 0;
};

class bptc_bit_reader {
public:
    explicit bptc_bit_reader(const std::uint8_t* block) : block_(block) {}
    std::uint32_t read(int bits) {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i, ++position_)
            value |= static_cast<std::uint32_t>((block_[position_ >> 3] >> (position_ & 7)) & 1u) << i;
        return value;
    }
    int position() const { return position_; }

private:
    const std::uint8_t* block_;
    int position_ = 0;
};

}  // namespace platform::texcomp
