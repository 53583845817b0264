#pragma once
// Incremental SHA-512 (FIPS 180-4). The state is a plain record so that the
// loaded-data digest can be snapshotted and restored by copying it, and so
// that the result signature can take its key material from what was fed.
#include <array>
#include <cstddef>
#include <cstdint>

namespace zel::detail {

struct sha512_state {
    // Message bits already compressed (1024 per block).
    std::uint64_t bit_length = 0;
    std::array<std::uint64_t, 8> chaining = initial_value();
    // Bytes waiting in `buffer`; 0 to 127 between calls.
    std::uint64_t buffered = 0;
    // Holds the pending partial block. After exactly one block with nothing
    // pending it holds that first block, also when the block was compressed
    // straight from the caller's memory.
    std::array<std::uint8_t, 128> buffer{};

    static constexpr std::array<std::uint64_t, 8> initial_value() {
        return {0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
                0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL};
    }
};

constexpr std::size_t sha512_block_size = 128;
constexpr std::size_t sha512_digest_size = 64;

// Back to the initial state, as a freshly constructed record.
void sha512_reset(sha512_state& state);

// One compression of a 128-byte block into the chaining value; the bit
// length and buffer are left to the caller.
void sha512_compress(sha512_state& state, const std::uint8_t* block);

// 0 on success; -1, with the state untouched, when the buffered count is
// corrupt (above 128).
int sha512_update(sha512_state& state, const void* data, std::size_t length);

// Pads, compresses and writes the 64-byte digest. The state is consumed.
// 0 on success; -1 when the buffered count is above 127.
int sha512_final(sha512_state& state, std::uint8_t* digest);

// The whole digest of one byte block.
std::array<std::uint8_t, sha512_digest_size> sha512(const void* data, std::size_t length);

}  // namespace zel::detail
