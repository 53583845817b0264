#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/stream_output_declaration.hpp"

namespace {

using namespace zel::graphics;

stream_output_entry entry(const std::string& name, int index = 0, int stream = 0) {
    return stream_output_entry{stream, name, index, 0, 4, 0};
}

stream_output_declaration declaration(std::vector<stream_output_entry> entries, std::uint32_t first_stride = 16) {
    stream_output_declaration d;
    d.entries = std::move(entries);
    d.strides[0] = first_stride;
    return d;
}

// a < b and b < a, for each pair in both directions.
TEST(StreamOutputDeclarationOrder, DecidesByStridesThenCountThenEntries) {
    struct row {
        const char* what;
        stream_output_declaration a, b;
        bool a_less, b_less;
    };
    stream_output_declaration leading = declaration({entry("POSITION")});
    leading.leading_value = 7;
    stream_output_declaration later_stride = declaration({entry("POSITION")});
    later_stride.strides[3] = 4;
    stream_output_entry later_field = entry("POSITION");
    later_field.output_slot = 1;

    const std::vector<row> table{
        {"leading value only", leading, declaration({entry("POSITION")}), false, false},
        {"both empty", declaration({}), declaration({}), false, false},
        {"smaller first stride, more entries", declaration({entry("A"), entry("B")}, 8),
         declaration({entry("A")}, 16), true, false},
        {"last stride", declaration({entry("POSITION")}), later_stride, true, false},
        {"one entry against two", declaration({entry("Z")}), declaration({entry("A"), entry("A")}), true, false},
        {"name only", declaration({entry("POSITION", 5)}), declaration({entry("SOPOS", 0)}), true, false},
        {"prefix name", declaration({entry("POS")}), declaration({entry("POSITION")}), true, false},
        {"stream before name", declaration({entry("Z", 0, -1)}), declaration({entry("A", 0, 0)}), true, false},
        {"index", declaration({entry("P", 1)}), declaration({entry("P", 2)}), true, false},
        {"output slot", declaration({entry("P")}), declaration({later_field}), true, false},
        {"second entry", declaration({entry("P"), entry("B")}), declaration({entry("P"), entry("C")}), true, false},
        {"bytes compare unsigned", declaration({entry("A")}), declaration({entry("\xC3")}), true, false},
    };
    for (const row& r : table) {
        EXPECT_EQ(r.a < r.b, r.a_less) << r.what;
        EXPECT_EQ(r.b < r.a, r.b_less) << r.what;
    }
}

TEST(StreamOutputDeclaration, AddingEntriesGrowsTheirSlotsStrides) {
    stream_output_declaration d;
    EXPECT_EQ(d.strides, (std::array<std::uint32_t, 4>{0, 0, 0, 0}));
    d.add(entry("SOPOS"));
    EXPECT_EQ(d.strides, (std::array<std::uint32_t, 4>{16, 0, 0, 0}));
    d.add(stream_output_entry{0, "NORMAL", 0, 0, 3, 2});
    EXPECT_EQ(d.strides, (std::array<std::uint32_t, 4>{16, 0, 12, 0}));
    ASSERT_EQ(d.entries.size(), 2u);
    EXPECT_EQ(d.entries[1].semantic_name, "NORMAL");

    // Two declarations that differ only in a semantic index are ordered by it.
    stream_output_declaration first, second;
    first.add(entry("TEXCOORD", 1));
    second.add(entry("TEXCOORD", 2));
    EXPECT_TRUE(first < second);
    EXPECT_FALSE(second < first);

    // Refused entries change nothing.
    stream_output_declaration full;
    for (std::size_t i = 0; i < stream_output_declaration::max_entries; ++i) full.add(entry("P", int(i)));
    EXPECT_THROW(full.add(entry("P")), graphics_error);
    EXPECT_EQ(full.entries.size(), stream_output_declaration::max_entries);
    EXPECT_EQ(full.strides[0], 16u * stream_output_declaration::max_entries);
    stream_output_entry wrong_slot = entry("P");
    wrong_slot.output_slot = 4;
    EXPECT_THROW(d.add(wrong_slot), graphics_error);
    EXPECT_EQ(d.entries.size(), 2u);
}

}  // namespace
