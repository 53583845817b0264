#include "engine/zel/hmac_sha512.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using zel::detail::sha512_state;

std::vector<std::uint8_t> base64_decode(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char ch : text) {
        if (ch == '=') break;
        bits = (bits << 6) | static_cast<std::uint32_t>(alphabet.find(ch));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return out;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char two[3];
    for (auto b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// The key fed into a context in pieces of the given size: whole blocks
// straight from memory and bytes through the block buffer must give the same
// key.
sha512_state fed(const std::string& key, std::size_t piece) {
    sha512_state state;
    for (std::size_t at = 0; at < key.size(); at += piece)
        zel::detail::sha512_update(state, key.data() + at, std::min(piece, key.size() - at));
    return state;
}

// HMAC written straight from RFC 2104 over the one-shot digest.
std::string reference_hmac_hex(std::string key, const std::string& data) {
    if (key.size() > 128) {
        const auto digest = zel::detail::sha512(key.data(), key.size());
        key.assign(digest.begin(), digest.end());
    }
    key.resize(128, '\0');
    std::string inner_input(128, '\0'), outer_input(128, '\0');
    for (std::size_t i = 0; i < 128; ++i) {
        inner_input[i] = static_cast<char>(key[i] ^ 0x36);
        outer_input[i] = static_cast<char>(key[i] ^ 0x5c);
    }
    inner_input += data;
    const auto inner = zel::detail::sha512(inner_input.data(), inner_input.size());
    outer_input.append(inner.begin(), inner.end());
    const auto outer = zel::detail::sha512(outer_input.data(), outer_input.size());
    return hex(std::vector<std::uint8_t>(outer.begin(), outer.end()));
}

TEST(HmacSha512, MatchesThePublishedVectors) {
    std::string counting_key;
    for (char c = 1; c <= 25; ++c) counting_key += c;
    const struct {
        std::string key, data;
        const char* mac;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f17"
         "02e696c203a126854"},
        {"Jefe", "what do ya want for nothing?",
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b6"
         "36e070a38bce737"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39bf3e848279a722c806b485a47e67c807b946a337bee89426"
         "74278859e13292fb"},
        {counting_key, std::string(50, '\xcd'),
         "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3dba91ca5c11aa25eb4d679275cc5788063a5f19741120c4f2d"
         "e2adebeb10a298dd"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec"
         "8b915a985d786598"},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be hashed "
         "before being used by the HMAC algorithm.",
         "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15134676fb6de04460"
         "65c97440fa8c6a58"},
    };
    for (const auto& c : cases) {
        sha512_state state = fed(c.key, c.key.size());
        const std::string mac = zel::detail::hmac_sha512_base64(state, c.data.data(), c.data.size());
        EXPECT_EQ(hex(base64_decode(mac)), c.mac) << c.data;
        EXPECT_EQ(reference_hmac_hex(c.key, c.data), c.mac) << "the reference itself";
    }
}

TEST(HmacSha512, KeysBelowAtAndAboveOneBlockMatchTheReference) {
    const std::string data = "60 1";
    for (std::size_t length : {0u, 1u, 47u, 127u, 128u, 129u, 255u, 256u, 300u}) {
        std::string key(length, '\0');
        for (std::size_t i = 0; i < length; ++i) key[i] = static_cast<char>((i * 31 + 7) & 0xff);
        for (std::size_t piece : {std::max<std::size_t>(length, 1), std::size_t{1}, std::size_t{5}, std::size_t{128}}) {
            sha512_state state = fed(key, piece);
            const std::string mac = zel::detail::hmac_sha512_base64(state, data.data(), data.size());
            ASSERT_EQ(mac.size(), 88u);
            EXPECT_EQ(mac.substr(86), "==");
            EXPECT_EQ(hex(base64_decode(mac)), reference_hmac_hex(key, data)) << length << " in pieces of " << piece;
        }
    }
}

TEST(EncodeDigestBase64, UsesTheStandardAlphabetAndEndsInPadding) {
    std::uint8_t digest[64];
    for (int i = 0; i < 64; ++i) digest[i] = static_cast<std::uint8_t>(i * 4);
    const std::string text = zel::detail::encode_digest_base64(digest);
    ASSERT_EQ(text.size(), 88u);
    EXPECT_EQ(text.substr(0, 8), "AAQIDBAU");
    EXPECT_EQ(text.substr(80), "8PT4/A==");
    EXPECT_EQ(base64_decode(text), std::vector<std::uint8_t>(digest, digest + 64));
    std::uint8_t ones[64];
    std::fill(std::begin(ones), std::end(ones), 0xff);
    EXPECT_EQ(zel::detail::encode_digest_base64(ones), std::string(84, '/') + "/w==");
}

}  // namespace
