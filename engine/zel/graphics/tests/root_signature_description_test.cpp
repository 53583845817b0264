#include <gtest/gtest.h>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/root_signature_description.hpp"

namespace {

using zel::graphics::descriptor_range;
using zel::graphics::root_signature_description;

root_signature_description two_tables(std::uint32_t offset) {
    root_signature_description d(2);
    d.set_shader_resource_table(0, 0, 4, static_cast<std::int32_t>(offset));
    d.set_unordered_access_table(1, 1, 2, 0);
    return d;
}

bool equivalent(const root_signature_description& a, const root_signature_description& b) {
    return !(a < b) && !(b < a);
}

TEST(RootSignatureDescription, OrdersByParameterCountThenContents) {
    root_signature_description one(1);
    one.set_constants(0, 16, 5, 0);
    root_signature_description empty_two(2);
    EXPECT_TRUE(one < empty_two);  // fewer parameters first, whatever they hold

    EXPECT_FALSE(equivalent(two_tables(0), two_tables(4)));
    EXPECT_TRUE(two_tables(0) < two_tables(4));

    root_signature_description marked = two_tables(0);
    marked.parameter(0).set = false;
    marked.flags = 1;
    EXPECT_TRUE(equivalent(marked, two_tables(0)));  // flags and set markers do not order
}

TEST(RootSignatureDescription, SettersFillOneParameterAndRefuseIndicesPastTheCount) {
    root_signature_description d(3);
    const descriptor_range ranges[] = {{3, 2, 0, 0, descriptor_range::append}};
    d.set_descriptor_table(0, 1, ranges, 5);
    d.set_descriptor(1, 2, 1, 1);
    d.set_shader_resource(2, 7, 0);
    EXPECT_EQ(d.parameters[0].ranges.size(), 1u);
    EXPECT_EQ(d.parameters[0].visibility, 5);
    EXPECT_TRUE(d.parameters[0].set);
    EXPECT_EQ(d.parameters[1].kind, 2);
    EXPECT_EQ(d.parameters[2].kind, 3);
    EXPECT_EQ(d.parameters[2].shader_register, 7);
    EXPECT_THROW(d.set_constants(3, 1, 0, 0), zel::graphics::graphics_error);
}

}  // namespace
