#include "engine/zel/sha512.hpp"

#include <algorithm>
#include <cstring>

namespace zel::detail {
namespace {

constexpr std::uint64_t round_constants[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL, 0x3956c25bf348b538ULL,
    0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL, 0xd807aa98a3030242ULL, 0x12835b0145706fbeULL,
    0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL, 0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL,
    0xc19bf174cf692694ULL, 0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL, 0x983e5152ee66dfabULL,
    0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL, 0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL,
    0x06ca6351e003826fULL, 0x142929670a0e6e70ULL, 0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL,
    0x53380d139d95b3dfULL, 0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL, 0xd192e819d6ef5218ULL,
    0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL, 0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL,
    0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL, 0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL,
    0x682e6ff3d6b2b8a3ULL, 0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL, 0xca273eceea26619cULL,
    0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL, 0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL,
    0x113f9804bef90daeULL, 0x1b710b35131c471bULL, 0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL,
    0x431d67c49c100d4cULL, 0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL};

constexpr std::uint64_t rotr(std::uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

std::uint64_t load_be64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

void store_be64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 7; i >= 0; --i) {
        p[i] = static_cast<std::uint8_t>(v);
        v >>= 8;
    }
}

}  // namespace

void sha512_reset(sha512_state& state) { state = sha512_state{}; }

void sha512_compress(sha512_state& state, const std::uint8_t* block) {
    std::uint64_t w[80];
    for (int t = 0; t < 16; ++t) w[t] = load_be64(block + 8 * t);
    for (int t = 16; t < 80; ++t) {
        const std::uint64_t s0 = rotr(w[t - 15], 1) ^ rotr(w[t - 15], 8) ^ (w[t - 15] >> 7);
        const std::uint64_t s1 = rotr(w[t - 2], 19) ^ rotr(w[t - 2], 61) ^ (w[t - 2] >> 6);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint64_t a = state.chaining[0], b = state.chaining[1], c = state.chaining[2], d = state.chaining[3];
    std::uint64_t e = state.chaining[4], f = state.chaining[5], g = state.chaining[6], h = state.chaining[7];
    for (int t = 0; t < 80; ++t) {
        const std::uint64_t t1 =
            h + (rotr(e, 14) ^ rotr(e, 18) ^ rotr(e, 41)) + ((e & f) ^ (~e & g)) + round_constants[t] + w[t];
        const std::uint64_t t2 = (rotr(a, 28) ^ rotr(a, 34) ^ rotr(a, 39)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state.chaining[0] += a;
    state.chaining[1] += b;
    state.chaining[2] += c;
    state.chaining[3] += d;
    state.chaining[4] += e;
    state.chaining[5] += f;
    state.chaining[6] += g;
    state.chaining[7] += h;
}

int sha512_update(sha512_state& state, const void* data, std::size_t length) {
    if (state.buffered > sha512_block_size) return -1;
    const auto* in = static_cast<const std::uint8_t*>(data);
    while (length > 0) {
        if (state.buffered == 0 && length >= sha512_block_size) {
            // Aligned input is compressed from the caller's memory. The first
            // block is also kept in the buffer: the result signature uses the
            // fed bytes themselves as key when exactly one block was fed.
            if (state.bit_length == 0) std::memcpy(state.buffer.data(), in, sha512_block_size);
            sha512_compress(state, in);
            state.bit_length += 1024;
            in += sha512_block_size;
            length -= sha512_block_size;
            continue;
        }
        const std::size_t take = std::min<std::size_t>(length, sha512_block_size - state.buffered);
        std::memcpy(state.buffer.data() + state.buffered, in, take);
        state.buffered += take;
        in += take;
        length -= take;
        if (state.buffered == sha512_block_size) {
            sha512_compress(state, state.buffer.data());
            state.bit_length += 1024;
            state.buffered = 0;
        }
    }
    return 0;
}

int sha512_final(sha512_state& state, std::uint8_t* digest) {
    if (state.buffered >= sha512_block_size) return -1;
    state.bit_length += 8 * state.buffered;
    std::size_t n = state.buffered;
    state.buffer[n++] = 0x80;
    if (n > 112) {
        std::fill(state.buffer.begin() + n, state.buffer.end(), 0);
        sha512_compress(state, state.buffer.data());
        n = 0;
    }
    std::fill(state.buffer.begin() + n, state.buffer.begin() + 120, 0);
    store_be64(state.buffer.data() + 120, state.bit_length);
    sha512_compress(state, state.buffer.data());
    for (int i = 0; i < 8; ++i) store_be64(digest + 8 * i, state.chaining[i]);
    state.buffered = 0;
    return 0;
}

std::array<std::uint8_t, sha512_digest_size> sha512(const void* data, std::size_t length) {
    sha512_state state;
    sha512_update(state, data, length);
    std::array<std::uint8_t, sha512_digest_size> digest{};
    sha512_final(state, digest.data());
    return digest;
}

}  // namespace zel::detail
