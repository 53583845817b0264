#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/zel/loaded_data_digest.hpp"
#include "engine/zel/sha512.hpp"

namespace {

using zel::detail::sha512_state;

std::string hex(const std::uint8_t* bytes, std::size_t n) {
    std::string out;
    char two[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// Bytes (i * 7 + 3) mod 256: the expected digests below were computed from
// the same pattern with an independent implementation.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xff);
    return s;
}

std::string digest_in_pieces(const std::string& message, const std::vector<std::size_t>& pieces) {
    sha512_state state;
    std::size_t at = 0;
    for (std::size_t piece : pieces) {
        const std::size_t n = std::min(piece, message.size() - at);
        EXPECT_EQ(zel::detail::sha512_update(state, message.data() + at, n), 0);
        at += n;
    }
    EXPECT_EQ(zel::detail::sha512_update(state, message.data() + at, message.size() - at), 0);
    std::uint8_t digest[64];
    EXPECT_EQ(zel::detail::sha512_final(state, digest), 0);
    return hex(digest, sizeof digest);
}

struct digest_case {
    const char* name;
    std::string message;
    const char* expected;
};

class Sha512Digest : public ::testing::TestWithParam<digest_case> {};

TEST_P(Sha512Digest, MatchesInOneCallAndInPieces) {
    const auto& c = GetParam();
    const auto whole = zel::detail::sha512(c.message.data(), c.message.size());
    EXPECT_EQ(hex(whole.data(), whole.size()), c.expected);
    // Pieces that straddle the block boundary, cover single bytes and feed
    // an aligned block straight from the input after a partial one.
    for (const auto& pieces : std::vector<std::vector<std::size_t>>{{1}, {1, 1, 1, 1}, {127}, {100, 28}, {128}, {5, 200}})
        EXPECT_EQ(digest_in_pieces(c.message, pieces), c.expected) << "first pieces " << pieces.size();
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Sha512Digest,
    ::testing::Values(
        // FIPS 180-4 examples.
        digest_case{"empty", "",
                    "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd4"
                    "7417a81a538327af927da3e"},
        digest_case{"abc", "abc",
                    "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d442"
                    "3643ce80e2a9ac94fa54ca49f"},
        digest_case{"two_block_example",
                    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrs"
                    "tnopqrstu",
                    "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329e"
                    "eb6dd26545e96e55b874be909"},
        // Lengths around the one- and two-block padding paths.
        digest_case{"len111", pattern(111),
                    "68cffa6d0d76f309c9ce0d35280939f8e25990c43b7b086ccdf709be35b07d4ddba599541ff2b1c19d34ea49aeafb9659adb7ac"
                    "3c0b078bb30a22d57fc6687ef"},
        digest_case{"len112", pattern(112),
                    "d0865c524d1dddf7c23b799c413f5adcd7caefd3f66a9b49750ec81066012c25a8bcf94ddea6dc525691673097ca40e0101e897"
                    "fc97218cfdb0704084e2bef4b"},
        digest_case{"len127", pattern(127),
                    "e0b6a20f1c0c88970a9340152cd5a1c1ecf3d3b8de55102741879438079473540133b812706e5dbec322c8c9523b6fc8c6d16ee"
                    "626e87ad5fe3d2916afedc369"},
        digest_case{"len128", pattern(128),
                    "99b16f17aa0b969a5b8f08f367719d516e330ccd2660b6f0688ec031dbc783de50a1cd185a2568dba75070a2403d17d4741d163"
                    "578515dfd2ff756ddfe4d47b1"},
        digest_case{"len129", pattern(129),
                    "a1556e29185778aa5991e34b8884c840d589f0fbb4b8ed590e51e9ac4eb03a008125000db2671f8fe7f485b59a77b518670078e"
                    "cb41a54b4cd02a7f1d2ca4c6d"},
        digest_case{"len256", pattern(256),
                    "e49c208e41556e859d1a52d14784a061c2d5ae2c8690a5360e9f9344f60861c1362a9ec05a9f08a4167b3da41bdd122a387413d"
                    "d06976470e4beff5053f2ac71"},
        digest_case{"len1000", pattern(1000),
                    "00e36fccf193e59697a92b5ab24666ce6326d7fa16bf10832d0991ddc591112e9dfa6a636950ed9c4d67344a760654c2ff7785e"
                    "1d60094d651038735b5dccabd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sha512State, TracksCompressedBitsAndBufferedBytes) {
    const std::string message = pattern(300);
    sha512_state state;
    zel::detail::sha512_update(state, message.data(), 200);
    EXPECT_EQ(state.bit_length, 1024u);
    EXPECT_EQ(state.buffered, 72u);
    zel::detail::sha512_update(state, message.data() + 200, 100);
    EXPECT_EQ(state.bit_length, 2048u);
    EXPECT_EQ(state.buffered, 44u);
}

TEST(Sha512State, KeepsTheFirstBlockWhenItWasCompressedFromTheInput) {
    // The result signature reads the first block back from the buffer.
    const std::string message = pattern(128);
    sha512_state state;
    zel::detail::sha512_update(state, message.data(), message.size());
    ASSERT_EQ(state.bit_length, 1024u);
    ASSERT_EQ(state.buffered, 0u);
    EXPECT_EQ(std::string(state.buffer.begin(), state.buffer.end()), message);
}

TEST(Sha512State, CorruptBufferedCountIsRefusedUnchanged) {
    sha512_state state;
    state.buffered = 129;
    const sha512_state before = state;
    EXPECT_EQ(zel::detail::sha512_update(state, "x", 1), -1);
    EXPECT_EQ(state.buffered, before.buffered);
    EXPECT_EQ(state.chaining, before.chaining);
    std::uint8_t digest[64];
    state.buffered = 128;
    EXPECT_EQ(zel::detail::sha512_final(state, digest), -1);
}

TEST(LoadedDataDigest, SnapshotsCarryTheWholeHashState) {
    zel::loaded_data_digest::reset();
    zel::loaded_data_digest::enable(true);
    const std::string content = pattern(200);
    zel::loaded_data_digest::append(content.data(), content.size());
    const auto snapshot = zel::loaded_data_digest::save();
    zel::loaded_data_digest::reset();

    sha512_state expected;
    zel::detail::sha512_update(expected, content.data(), content.size());
    EXPECT_TRUE(snapshot.enabled);
    EXPECT_EQ(snapshot.hash.bit_length, expected.bit_length);
    EXPECT_EQ(snapshot.hash.buffered, expected.buffered);
    EXPECT_EQ(snapshot.hash.chaining, expected.chaining);
    EXPECT_EQ(snapshot.hash.buffer, expected.buffer);
}

}  // namespace
