#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/zel/graphics/basic_shader_constant_updater.hpp"
#include "engine/zel/graphics/constant_buffer_reflection.hpp"
#include "engine/zel/graphics/constant_writer.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/shader_constant_table.hpp"

namespace {

using namespace zel::graphics;

template <class T>
T read_at(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

TEST(ConstantWriter, AppendsAndRefusesToRunPastItsSection) {
    std::vector<std::uint8_t> bytes(12, 0xCD);
    constant_writer writer(bytes.data(), 8);
    const std::uint32_t a = 0x11223344;
    writer.write_bytes(&a, 4);
    EXPECT_EQ(writer.offset(), 4);
    writer.skip(2);
    EXPECT_EQ(writer.offset(), 6);
    const std::uint32_t b = 0x55667788;
    EXPECT_THROW(writer.write_bytes(&b, 4), graphics_error);  // 6 + 4 > 8
    EXPECT_THROW(writer.skip(3), graphics_error);
    EXPECT_EQ(writer.offset(), 6);
    EXPECT_EQ(read_at<std::uint32_t>(bytes, 0), a);
    for (std::size_t i = 4; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0xCD) << i;  // nothing else written
    writer.set_offset(4);
    writer.write_bytes(&b, 4);  // ends exactly at the section's end
    EXPECT_EQ(read_at<std::uint32_t>(bytes, 4), b);
    EXPECT_EQ(bytes[8], 0xCD);
}

class ShaderConstantTables : public ::testing::Test {
protected:
    zel::symbol s(const char* name) { return symbols.get(name); }

    zel::symbol_table symbols;
};

TEST_F(ShaderConstantTables, FindByIndexAndTheFirstTableOfTheListWins) {
    // Interned in this order, so the tables are given out of index order.
    const zel::symbol a = s("a"), b = s("b"), c = s("c"), d = s("d"), missing = s("missing");
    basic_shader_constant_updater<float> a1, b1, c2, d2, b2;
    const shader_constant_table first({{c, nullptr}, {b, &b1}, {a, &a1}});
    const shader_constant_table second({{d, &d2}, {c, &c2}, {b, &b2}});
    const shader_constant_table_list list{&first, &second};

    EXPECT_EQ(first.find(a), &a1);
    EXPECT_EQ(first.find(d), nullptr);
    EXPECT_EQ(find_constant_updater(list, a), &a1);
    EXPECT_EQ(find_constant_updater(list, b), &b1);  // in both: the first table's
    EXPECT_EQ(find_constant_updater(list, c), &c2);  // null in the first table: the next one's
    EXPECT_EQ(find_constant_updater(list, d), &d2);
    EXPECT_EQ(find_constant_updater(list, missing), nullptr);
    EXPECT_EQ(find_constant_updater(shader_constant_table_list{}, a), nullptr);
}

TEST_F(ShaderConstantTables, ReflectedWriteFillsByNameAndLeavesOtherBytesAlone) {
    constant_buffer_reflection_builder builder(symbols);
    builder.add_constant("colour", 4);
    builder.add_constant("unset");
    builder.add_constant("scale");
    builder.add_matrix("transform", 4, 4);
    const auto layout = builder.build();
    ASSERT_EQ(layout->size(), 96);

    basic_shader_constant_updater<std::array<float, 4>> colour({1.0f, 2.0f, 3.0f, 4.0f});
    basic_shader_constant_updater<float> scale(0.5f), other_scale(9.0f);
    basic_shader_constant_updater<std::array<float, 16>> transform;
    transform.set({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1});
    const shader_constant_table material({{s("scale"), &scale}, {s("colour"), &colour}});
    const shader_constant_table view({{s("transform"), &transform}, {s("scale"), &other_scale}});

    std::vector<std::uint8_t> bytes(96, 0xCD);
    write_reflected_constants(bytes.data(), layout->size(), *layout, {&material, &view});
    EXPECT_EQ(read_at<float>(bytes, 0), 1.0f);
    EXPECT_EQ(read_at<float>(bytes, 12), 4.0f);
    EXPECT_EQ(read_at<std::uint32_t>(bytes, 16), 0xCDCDCDCDu);  // "unset" has no updater
    EXPECT_EQ(read_at<float>(bytes, 20), 0.5f);                  // the material's, not the view's
    EXPECT_EQ(read_at<float>(bytes, 32 + 48), 7.0f);
    EXPECT_EQ(read_at<std::uint32_t>(bytes, 24), 0xCDCDCDCDu);  // padding untouched
    EXPECT_FALSE(scale.is_dirty());
    EXPECT_TRUE(other_scale.is_dirty());
}

TEST_F(ShaderConstantTables, AnUpdaterLargerThanItsConstantCannotWritePastTheSection) {
    constant_buffer_reflection_builder builder(symbols);
    builder.add_constant("a", 4);
    builder.add_constant("tail");
    const auto layout = builder.build();
    ASSERT_EQ(layout->size(), 32);
    basic_shader_constant_updater<std::array<float, 8>> too_large;  // 32 bytes at offset 16
    const shader_constant_table table({{s("tail"), &too_large}});
    std::vector<std::uint8_t> bytes(48, 0xCD);
    EXPECT_THROW(write_reflected_constants(bytes.data(), layout->size(), *layout, {&table}), graphics_error);
    for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0xCD) << i;
}

}  // namespace
