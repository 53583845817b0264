#pragma once
// The 64-bit MurmurHash2 variant (MurmurHash64A) over little-endian 8-byte
// blocks. Layout caches key on its value, so it must never change.
#include <cstddef>
#include <cstdint>

namespace zel::graphics {

std::uint64_t murmur_hash64a(const void* data, std::size_t length, std::uint64_t seed = 0);

}  // namespace zel::graphics
