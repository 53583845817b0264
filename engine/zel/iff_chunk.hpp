#pragma once
// Helpers for the readers of IFF-style chunk files.
#include <cstdint>
#include <string>

namespace zel {

// The id of four characters, first character in the most significant byte:
// iff_chunk_id("FORM") is 0x464F524D.
constexpr std::uint32_t iff_chunk_id(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

// The id's four characters, most significant byte first: 0x464F524D is "FORM".
std::string iff_chunk_id_text(std::uint32_t id);

// Throws any_error: Attempted to read past end of IFF chunk "<id>"
[[noreturn]] void raise_iff_chunk_overrun(std::uint32_t id);

}  // namespace zel
