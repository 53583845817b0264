#include <gtest/gtest.h>

#include <climits>

#include "engine/zel/graphics/rendering/make_define.hpp"

namespace {

TEST(MakeDefine, WritesTheValueAsAnUnsigned32BitNumber) {
    const struct {
        const char* name;
        int value;
        const char* line;
    } cases[] = {
        {"TILE_WIDTH", 8, "#define ZEL_TILE_WIDTH 8\n"},
        {"ZERO", 0, "#define ZEL_ZERO 0\n"},
        {"MINUS_ONE", -1, "#define ZEL_MINUS_ONE 4294967295\n"},
        {"LOWEST", INT_MIN, "#define ZEL_LOWEST 2147483648\n"},
        {"HIGHEST", INT_MAX, "#define ZEL_HIGHEST 2147483647\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(zel::graphics::rendering::make_define(c.name, c.value), c.line);
}

}  // namespace
