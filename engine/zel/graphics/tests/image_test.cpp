#include "engine/zel/graphics/image.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace zel::graphics {
namespace {

TEST(Image, LaysOutPixelsByRowAndSlicePitch) {
    const image i(256, 256, 4);
    EXPECT_TRUE(i.owns);
    EXPECT_NE(i.pixels, nullptr);
    EXPECT_EQ(i.depth, 1u);
    EXPECT_EQ(i.row_pitch, 1024u);
    EXPECT_EQ(i.slice_pitch, 262144u);
    EXPECT_EQ(i.pixel_offset(3, 2, 0), 2060u);
    EXPECT_TRUE(i.flag_0 && i.flag_1);
}

TEST(Image, LeavesPixelsItDoesNotOwn) {
    auto borrowed = std::make_unique<std::uint8_t[]>(16);
    borrowed[5] = 42;
    {
        image i(2, 2, 4);
        delete[] i.pixels;
        i.pixels = borrowed.get();
        i.owns = false;
    }
    EXPECT_EQ(borrowed[5], 42);
}

}  // namespace
}  // namespace zel::graphics
