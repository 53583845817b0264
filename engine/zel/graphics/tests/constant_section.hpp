#pragma once
// A section of filler bytes and a constant writer over it, so tests see
// exactly which bytes an updater wrote.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/zel/graphics/constant_writer.hpp"

namespace zel::graphics::testing {

constexpr std::uint8_t fill = 0xCD;

struct section {
    explicit section(std::int32_t size = 512) : bytes(static_cast<std::size_t>(size), fill), writer(bytes.data(), size) {}
    template <class T>
    T at(std::size_t offset) const {
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
    bool untouched(std::size_t from, std::size_t to) const {
        for (std::size_t i = from; i < to; ++i)
            if (bytes[i] != fill) return false;
        return true;
    }
    std::vector<std::uint8_t> bytes;
    constant_writer writer;
};

}  // namespace zel::graphics::testing
