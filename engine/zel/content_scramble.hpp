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

// The bulk forms work on eight bytes at a time (each byte's rotation done
// with shifts and masks inside a 64-bit word): content streams unscramble
// every byte they deliver, so this runs at memory speed rather than at one
// table lookup per byte.
namespace detail {
constexpr std::uint64_t lanes(std::uint8_t b) { return 0x0101010101010101ull * b; }

template <class Word, class Byte>
inline void transform(void* to, const void* from, std::size_t size, Word word, Byte byte) {
    auto* out = static_cast<std::uint8_t*>(to);
    const auto* in = static_cast<const std::uint8_t*>(from);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t v;
        __builtin_memcpy(&v, in + i, 8);
        v = word(v);
        __builtin_memcpy(out + i, &v, 8);
    }
    for (; i < size; ++i) out[i] = byte(in[i]);
}

constexpr std::uint64_t unscramble_word(std::uint64_t v) {
    return (((v >> 3) & lanes(0x1F)) | ((v << 5) & lanes(0xE0))) ^ lanes(0x5A);
}
inline std::uint8_t unscramble_table_byte(std::uint8_t b) { return unscramble_table[b]; }
}  // namespace detail

inline void scramble(void* data, std::size_t size) {
    detail::transform(
        data, data, size,
        [](std::uint64_t v) {
            v ^= detail::lanes(0x5A);
            return ((v << 3) & detail::lanes(0xF8)) | ((v >> 5) & detail::lanes(0x07));
        },
        [](std::uint8_t b) { return detail::scramble_table[b]; });
}

inline void unscramble(void* data, std::size_t size) {
    detail::transform(data, data, size, detail::unscramble_word, detail::unscramble_table_byte);
}

// Copies size bytes from `from` to `to` (not overlapping), unscrambling them
// on the way: one pass over the memory instead of a copy and a second pass.
inline void unscramble_copy(void* to, const void* from, std::size_t size) {
    detail::transform(to, from, size, detail::unscramble_word, detail::unscramble_table_byte);
}

}  // namespace zel::content_scramble
