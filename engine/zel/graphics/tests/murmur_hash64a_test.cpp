#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/zel/graphics/murmur_hash64a.hpp"

namespace {

using zel::graphics::murmur_hash64a;

// Every tail length 0 to 7, one and more whole blocks.
TEST(MurmurHash64A, MatchesReferenceValues) {
    struct row {
        std::string text;
        std::uint64_t hash;
    };
    const std::vector<row> table{
        {"", 0x0000000000000000ULL},         {"a", 0x071717d2d36b6b11ULL},
        {"ab", 0x62be85b2fe53d1f8ULL},       {"abc", 0x9cc9c33498a95efbULL},
        {"abcd", 0xec1044c45cc5097aULL},     {"abcde", 0x1182974836d6dbb7ULL},
        {"abcdef", 0xb78e3425fc996779ULL},   {"abcdefg", 0x241aa52b0a62005dULL},
        {"abcdefgh", 0xafdb0257ff41aa98ULL}, {"abcdefghi", 0xc9b9d84356146ac2ULL},
        {"The quick brown fox jumps over the lazy dog", 0x5589ca33042a861bULL},
    };
    for (const row& r : table) EXPECT_EQ(murmur_hash64a(r.text.data(), r.text.size()), r.hash) << r.text;
    EXPECT_EQ(murmur_hash64a("abc", 3, 0x1234), 0x6f68b6e7d1fcd0caULL);
}

TEST(MurmurHash64A, ReadsUnalignedInput) {
    const std::string padded = "xThe quick brown fox jumps over the lazy dog";
    EXPECT_EQ(murmur_hash64a(padded.data() + 1, padded.size() - 1), 0x5589ca33042a861bULL);
}

}  // namespace
