#include "platform/umbra/tome.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::umbra::tome;

std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> values, bool with_magic = true) {
    std::vector<std::uint8_t> out;
    if (with_magic) out = {'T', 'O', 'M', 'E'};
    for (std::uint32_t v : values)
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    return out;
}

TEST(Tome, SerializedTomeLoadsWithItsObjectsAndIds) {
    const tome written({{7}, {0xFFFFFFFFu, 3, 4}, {0}});
    const std::vector<std::uint8_t> bytes = written.serialize();
    EXPECT_EQ(bytes, words({1, 3, 1, 7, 3, 0xFFFFFFFFu, 3, 4, 1, 0}));

    const auto loaded = tome::load(bytes.data(), bytes.size());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->object_count(), 3u);
    EXPECT_EQ(loaded->user_id(0), 7u);
    EXPECT_EQ(loaded->user_id(1), 0xFFFFFFFFu);
    EXPECT_EQ(loaded->user_id_count(1), 3u);
    EXPECT_EQ(loaded->user_id(1, 2), 4u);
    EXPECT_EQ(loaded->user_id(2), 0u);
    EXPECT_THROW(loaded->user_id(3), std::out_of_range);
}

TEST(Tome, EmptyTomeHasNoObjects) {
    const auto bytes = words({1, 0});
    const auto loaded = tome::load(bytes.data(), bytes.size());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->object_count(), 0u);
}

struct malformed_case {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

class MalformedTome : public ::testing::TestWithParam<malformed_case> {};

TEST_P(MalformedTome, IsRefused) {
    const auto& bytes = GetParam().bytes;
    EXPECT_EQ(tome::load(bytes.data(), bytes.size()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedTome,
    ::testing::Values(malformed_case{"empty", {}},
                      malformed_case{"magic_only", {'T', 'O', 'M', 'E'}},
                      malformed_case{"wrong_magic", words({1, 0}, false)},
                      malformed_case{"unknown_version", words({2, 0})},
                      malformed_case{"missing_count", words({1})},
                      // A count far beyond what the bytes hold must not be
                      // trusted for an allocation.
                      malformed_case{"count_beyond_data", words({1, 0x40000000u, 1, 5})},
                      malformed_case{"object_without_ids", words({1, 1, 0})},
                      malformed_case{"truncated_ids", words({1, 1, 3, 5, 6})},
                      malformed_case{"trailing_bytes", words({1, 1, 1, 5, 9})},
                      malformed_case{"partial_word", [] {
                                         auto b = words({1, 1, 1, 5});
                                         b.push_back(0);
                                         return b;
                                     }()}),
    [](const auto& info) { return info.param.name; });

TEST(Tome, ObjectWithoutIdsCannotBeBuilt) {
    EXPECT_THROW(tome({{1}, {}}), std::invalid_argument);
}

}  // namespace
