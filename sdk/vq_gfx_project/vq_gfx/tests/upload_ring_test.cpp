#include <gtest/gtest.h>

#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/upload_ring.hpp"

namespace {

using vq_gfx::upload_ring;
using vq_gfx::upload_section;

struct take {
    std::uint64_t alignment;
    std::uint64_t size;
    // The section expected: offset (address is base + offset) and the cursor after.
    std::uint64_t offset;
    std::uint64_t cursor_after;
};

struct ring_case {
    const char* what;
    upload_ring ring;
    std::vector<take> takes;
};

TEST(upload_ring, hands_out_aligned_sections_and_wraps_when_allowed) {
    const ring_case cases[] = {
        {"sections follow each other at their alignment",
         {0x10000, 1024, 0, 0, true},
         {{256, 100, 0, 100}, {256, 100, 256, 356}, {0, 10, 356, 366}, {16, 8, 368, 376}}},
        {"alignment 0 means no rounding", {0x10000, 1024, 5, 0, false}, {{0, 3, 5, 8}, {0, 3, 8, 11}}},
        {"a section that does not fit wraps to the region start",
         {0x10000, 1024, 900, 0, true},
         {{256, 100, 0, 100}}},
        {"a section that fits exactly does not wrap", {0x10000, 1024, 1000, 0, true}, {{8, 24, 1000, 1024}}},
        {"the wrap region may start inside the buffer; its start is rounded too",
         {0x10000, 512, 600, 100, true},
         {{256, 64, 256, 320}}},
        {"without wrapping the cursor runs past the end",
         {0x10000, 1024, 1000, 0, false},
         {{256, 100, 1024, 1124}, {256, 100, 1280, 1380}}},
        {"a cursor already past the end wraps when allowed", {0x10000, 1024, 1500, 0, true}, {{64, 16, 0, 16}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        upload_ring ring = test.ring;
        for (const auto& step : test.takes) {
            const upload_section section = ring.take_section(step.alignment, step.size);
            EXPECT_EQ(section.offset, step.offset);
            EXPECT_EQ(section.address, ring.base_address + step.offset);
            EXPECT_EQ(section.size, step.size);
            EXPECT_EQ(ring.cursor, step.cursor_after);
        }
    }
}

}  // namespace
