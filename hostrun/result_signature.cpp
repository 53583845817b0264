#include "hostrun/result_signature.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace hostrun {
namespace {

using zel::detail::sha512_block_size;
using zel::detail::sha512_digest_size;

std::string base64(const std::uint8_t* data, std::size_t length) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3) {
        const std::size_t n = std::min<std::size_t>(3, length - i);
        std::uint32_t group = std::uint32_t(data[i]) << 16;
        if (n > 1) group |= std::uint32_t(data[i + 1]) << 8;
        if (n > 2) group |= data[i + 2];
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += n > 1 ? alphabet[(group >> 6) & 63] : '=';
        out += n > 2 ? alphabet[group & 63] : '=';
    }
    return out;
}

// HMAC's key rule applied to what was fed into the state.
std::array<std::uint8_t, sha512_block_size> key_block(zel::detail::sha512_state& state) {
    std::array<std::uint8_t, sha512_block_size> key{};
    if (state.bit_length == 0) {
        const auto count = std::min<std::uint64_t>(state.buffered, sha512_block_size);
        std::copy_n(state.buffer.begin(), count, key.begin());
    } else if (state.bit_length == 1024 && state.buffered == 0) {
        // The update keeps the first block in the buffer, also when it was
        // compressed straight from the caller's memory.
        key = state.buffer;
    } else {
        zel::detail::sha512_final(state, key.data());
    }
    return key;
}

}  // namespace

std::string sign_result_line(zel::detail::sha512_state& digest_state, const void* line, std::size_t length) {
    const auto key = key_block(digest_state);
    std::array<std::uint8_t, sha512_block_size> pad{};

    for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = key[i] ^ 0x36;
    zel::detail::sha512_reset(digest_state);
    zel::detail::sha512_update(digest_state, pad.data(), pad.size());
    zel::detail::sha512_update(digest_state, line, length);
    std::array<std::uint8_t, sha512_digest_size> inner{};
    zel::detail::sha512_final(digest_state, inner.data());

    for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = key[i] ^ 0x5c;
    zel::detail::sha512_reset(digest_state);
    zel::detail::sha512_update(digest_state, pad.data(), pad.size());
    zel::detail::sha512_update(digest_state, inner.data(), inner.size());
    std::array<std::uint8_t, sha512_digest_size> mac{};
    zel::detail::sha512_final(digest_state, mac.data());

    return base64(mac.data(), mac.size());
}

std::string result_line(const std::string& workload_name, double value, double deviation) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "=%.17g time_deviation=%.9g", value, deviation);
    return workload_name + numbers;
}

zel::loaded_data_digest::state rebase_result_digest(const zel::loaded_data_digest::state& settings_snapshot,
                                                    const std::string& signing_text) {
    zel::loaded_data_digest::state state = settings_snapshot;
    if (state.enabled) zel::detail::sha512_update(state.hash, signing_text.data(), signing_text.size());
    return state;
}

}  // namespace hostrun
