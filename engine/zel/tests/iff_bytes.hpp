#pragma once
// An independent writer of IFF chunk bytes for the chunk and scene-store
// tests: big-endian numbers and chunks spelled out byte by byte, so the
// readers are never tested only against the engine's own writer.
#include <cstdint>
#include <cstring>
#include <string>

namespace zel::testing {

inline std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string be_float(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return be32(bits);
}

// Zero-terminated, then padded to an even byte count.
inline std::string iff_text(const std::string& text) {
    std::string out = text + '\0';
    if (out.size() % 2) out += '\0';
    return out;
}

// Header with the content's size, the content, a zero pad byte after odd
// content.
inline std::string chunk(const char (&id)[5], const std::string& content) {
    std::string out = std::string(id, 4) + be32(static_cast<std::uint32_t>(content.size())) + content;
    if (content.size() % 2) out += '\0';
    return out;
}

// A header claiming `size` bytes whatever follows.
inline std::string header(const char (&id)[5], std::uint32_t size) { return std::string(id, 4) + be32(size); }

}  // namespace zel::testing
