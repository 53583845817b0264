#include "engine/zel/hmac_sha512.hpp"

#include <algorithm>

namespace zel::detail {
namespace {

// HMAC's key rule applied to what was fed into the context.
std::array<std::uint8_t, sha512_block_size> key_block(sha512_state& state) {
    std::array<std::uint8_t, sha512_block_size> key{};
    if (state.bit_length == 0) {
        const auto count = std::min<std::uint64_t>(state.buffered, sha512_block_size);
        std::copy_n(state.buffer.begin(), count, key.begin());
    } else if (state.bit_length == 1024 && state.buffered == 0) {
        // The update keeps the first block in the buffer, also when it was
        // compressed straight from the caller's memory.
        key = state.buffer;
    } else {
        sha512_final(state, key.data());
    }
    return key;
}

}  // namespace

std::string encode_digest_base64(const std::uint8_t* digest) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve(88);
    // 21 whole groups of three bytes ...
    for (std::size_t i = 0; i + 3 <= sha512_digest_size; i += 3) {
        const std::uint32_t group =
            (std::uint32_t(digest[i]) << 16) | (std::uint32_t(digest[i + 1]) << 8) | digest[i + 2];
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += alphabet[(group >> 6) & 63];
        out += alphabet[group & 63];
    }
    // ... and the last byte alone.
    const std::uint8_t last = digest[sha512_digest_size - 1];
    out += alphabet[last >> 2];
    out += alphabet[(last & 3) << 4];
    out += "==";
    return out;
}

std::string hmac_sha512_base64(sha512_state& key_context, const void* data, std::size_t length) {
    const auto key = key_block(key_context);
    std::array<std::uint8_t, sha512_block_size> pad{};

    for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = key[i] ^ 0x36;
    sha512_reset(key_context);
    sha512_update(key_context, pad.data(), pad.size());
    sha512_update(key_context, data, length);
    std::array<std::uint8_t, sha512_digest_size> inner{};
    sha512_final(key_context, inner.data());

    for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = key[i] ^ 0x5c;
    sha512_reset(key_context);
    sha512_update(key_context, pad.data(), pad.size());
    sha512_update(key_context, inner.data(), inner.size());
    std::array<std::uint8_t, sha512_digest_size> mac{};
    sha512_final(key_context, mac.data());

    return encode_digest_base64(mac.data());
}

}  // namespace zel::detail
