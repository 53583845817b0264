#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "sdk/vq_shared/fnv1_hash.hpp"
#include "sdk/vq_shared/fnv1_hasher.hpp"
#include "sdk/vq_shared/hashed_name.hpp"

namespace {

using vq_std::fnv1_offset_basis;

struct known_hash {
    const char* text;
    std::uint64_t hash;
};

// Published FNV-1 64-bit test vectors (ASCII, where both shapes agree).
constexpr known_hash published[] = {
    {"", 0xcbf29ce484222325ull},
    {"a", 0xaf63bd4c8601b7beull},
    {"b", 0xaf63bd4c8601b7bdull},
    {"foobar", 0x340d8765a4dda9c2ull},
};

std::uint64_t buffer_hash(const void* data, std::size_t size) {
    vq_std::security::fnv1_hasher hasher;
    hasher.update(data, size);
    return hasher.value;
}

TEST(fnv1_hash, every_shape_gives_the_published_values_for_ascii_text) {
    for (const auto& [text, hash] : published) {
        SCOPED_TRACE(text);
        EXPECT_EQ(vq_std::hash_name(text), hash);
        EXPECT_EQ(vq_std::fnv1_hash(fnv1_offset_basis, text), hash);
        EXPECT_EQ(vq_std::hashed_name(text).hash, hash);
        EXPECT_EQ(vq_std::hashed_name(std::string(text)).hash, hash);
        EXPECT_EQ(buffer_hash(text, std::strlen(text)), hash);
    }
}

TEST(fnv1_hash, is_usable_at_compile_time) {
    static_assert(vq_std::hash_name("foobar") == 0x340d8765a4dda9c2ull);
    static_assert(vq_std::hash_name("") == fnv1_offset_basis);
}

TEST(fnv1_hash, continuing_over_a_suffix_equals_hashing_the_whole_text) {
    EXPECT_EQ(vq_std::fnv1_hash(vq_std::hash_name("ab"), "cd"), vq_std::hash_name("abcd"));
    EXPECT_EQ(vq_std::fnv1_hash(vq_std::hash_name("foobar"), ""), vq_std::hash_name("foobar"));
}

TEST(fnv1_hash, text_sign_extends_high_bytes_while_buffers_do_not) {
    constexpr std::uint64_t basis_times_prime = 0xaf63bd4c8601b7dfull;
    const char text[] = "\xE9";
    EXPECT_EQ(vq_std::hash_name(text), basis_times_prime ^ 0xFFFFFFFFFFFFFFE9ull);
    EXPECT_EQ(buffer_hash(text, 1), basis_times_prime ^ 0xE9ull);
    EXPECT_NE(vq_std::hashed_name(text).hash, buffer_hash(text, 1));
}

TEST(hashed_name, keeps_the_text_and_defaults_to_the_empty_name) {
    const vq_std::hashed_name name("albedo_texture");
    EXPECT_EQ(name.text, "albedo_texture");
    EXPECT_EQ(name.hash, vq_std::hash_name("albedo_texture"));

    const vq_std::hashed_name none;
    EXPECT_EQ(none.text, "");
    EXPECT_EQ(none.hash, fnv1_offset_basis);
    EXPECT_EQ(none, vq_std::hashed_name(""));
}

TEST(hashed_name, compares_and_orders_by_hash_alone) {
    vq_std::hashed_name a("a");
    vq_std::hashed_name same_hash_other_text("a");
    same_hash_other_text.text = "shown differently";
    EXPECT_EQ(a, same_hash_other_text);

    std::map<vq_std::hashed_name, int> by_name{{vq_std::hashed_name("a"), 1}, {vq_std::hashed_name("b"), 2}};
    EXPECT_EQ(by_name.at(vq_std::hashed_name("b")), 2);
    // "b" hashes below "a" (…b7bd < …b7be), so it comes first.
    EXPECT_EQ(by_name.begin()->first.text, "b");
}

TEST(fnv1_hasher, chains_and_splits_without_changing_the_result) {
    const std::uint8_t bytes[] = {0x00, 0x01, 0x80, 0xFF, 0x7F, 0x42, 0x10};
    vq_std::security::fnv1_hasher whole;
    whole.update(bytes, sizeof bytes);

    vq_std::security::fnv1_hasher halves;
    auto& returned = halves.update(bytes, 3).update(bytes + 3, sizeof bytes - 3);
    EXPECT_EQ(&returned, &halves);
    EXPECT_EQ(halves.value, whole.value);

    vq_std::security::fnv1_hasher empty;
    EXPECT_EQ(&empty.update(bytes, 0), &empty);
    EXPECT_EQ(empty.value, fnv1_offset_basis);
}

TEST(fnv1_hasher, works_through_the_abstract_interface) {
    vq_std::security::fnv1_hasher hasher;
    vq_std::security::hasher<std::uint64_t>& base = hasher;
    base.update("foobar", 6);
    EXPECT_EQ(hasher.value, 0x340d8765a4dda9c2ull);
}

}  // namespace
