#include "engine/zel/hash_bytes.hpp"

namespace zel {
namespace {

constexpr std::uint32_t rot(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

void mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
    a -= c; a ^= rot(c, 4);  c += b;
    b -= a; b ^= rot(a, 6);  a += c;
    c -= b; c ^= rot(b, 8);  b += a;
    a -= c; a ^= rot(c, 16); c += b;
    b -= a; b ^= rot(a, 19); a += c;
    c -= b; c ^= rot(b, 4);  b += a;
}

void final_mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
    c ^= b; c -= rot(b, 14);
    a ^= c; a -= rot(c, 11);
    b ^= a; b -= rot(a, 25);
    c ^= b; c -= rot(b, 16);
    a ^= c; a -= rot(c, 4);
    b ^= a; b -= rot(a, 14);
    c ^= b; c -= rot(b, 24);
}

// Little-endian word from four bytes; the published function's aligned and
// half-aligned paths read the same values.
std::uint32_t word(const unsigned char* k) {
    return std::uint32_t{k[0]} | (std::uint32_t{k[1]} << 8) | (std::uint32_t{k[2]} << 16) |
           (std::uint32_t{k[3]} << 24);
}

}  // namespace

std::uint32_t hash_bytes(std::uint32_t state[3], const void* data, std::size_t length) {
    std::uint32_t a = state[0], b = state[1], c = state[2];
    const auto* k = static_cast<const unsigned char*>(data);
    while (length > 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        mix(a, b, c);
        length -= 12;
        k += 12;
    }
    if (length > 0) {
        switch (length) {
            case 12: c += std::uint32_t{k[11]} << 24; [[fallthrough]];
            case 11: c += std::uint32_t{k[10]} << 16; [[fallthrough]];
            case 10: c += std::uint32_t{k[9]} << 8; [[fallthrough]];
            case 9: c += k[8]; [[fallthrough]];
            case 8: b += std::uint32_t{k[7]} << 24; [[fallthrough]];
            case 7: b += std::uint32_t{k[6]} << 16; [[fallthrough]];
            case 6: b += std::uint32_t{k[5]} << 8; [[fallthrough]];
            case 5: b += k[4]; [[fallthrough]];
            case 4: a += std::uint32_t{k[3]} << 24; [[fallthrough]];
            case 3: a += std::uint32_t{k[2]} << 16; [[fallthrough]];
            case 2: a += std::uint32_t{k[1]} << 8; [[fallthrough]];
            case 1: a += k[0]; break;
        }
        final_mix(a, b, c);
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    return c;
}

}  // namespace zel
