#pragma once
// The content scramble: the program's own fixed byte-wise transform, applied
// to every byte of a content archive (its index and its entries) and to the
// embedded shader texts. Each byte is transformed on its own, so readers can
// undo it on whatever run of bytes they deliver. Every archive reader and
// writer of the project uses this one definition.
#include <array>
#include <cstddef>
#include <cstdint>

namespace zel::content_scramble {

// scramble(b) = rotate-left-3(b ^ 0x5A); unscramble is its inverse.
constexpr std::uint8_t scramble_byte(std::uint8_t b) {
    const std::uint8_t x = static_cast<std::uint8_t>(b ^ 0x5A);
    return static_cast<std::uint8_t>((x << 3) | (x >> 5));
}

constexpr std::uint8_t unscramble_byte(std::uint8_t b) {
    const std::uint8_t x = static_cast<std::uint8_t>((b >> 3) | (b << 5));
    return static_cast<std::uint8_t>(x ^ 0x5A);
}

namespace detail {
template <std::uint8_t (*F)(std::uint8_t)>
constexpr std::array<std::uint8_t, 256> table() {
    std::array<std::uint8_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) t[i] = F(static_cast<std::uint8_t>(i));
    return t;
}
inline constexpr auto scramble_table = table<scramble_byte>();
inline constexpr auto unscramble_table = table<unscramble_byte>();
}  // namespace detail

inline void scramble(void* data, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) p[i] = detail::scramble_table[p[i]];
}

inline void unscramble(void* data, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) p[i] = detail::unscramble_table[p[i]];
}

}  // namespace zel::content_scramble
