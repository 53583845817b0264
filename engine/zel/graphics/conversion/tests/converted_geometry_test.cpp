// Reading converted geometry and light-map UV stream files: the payload as
// stored, offsets recomputed from formats, the version check, and the
// refusals of counts and data the users would read out of bounds.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/conversion/basic_geometry_input_stream.hpp"
#include "engine/zel/graphics/conversion/converted_geometry_writer.hpp"
#include "engine/zel/graphics/conversion/read_stream_description.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/memory_input_stream.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::conversion {
namespace {

written_stream positions(std::uint32_t vertex_count) {
    written_stream s;
    s.elements = packed_elements({{"POSITION", 0, 6, 0}});
    s.vertex_count = vertex_count;
    s.data.assign(std::size_t{vertex_count} * 12, 0x5A);
    return s;
}

converted_geometry_content triangle() {
    converted_geometry_content c;
    c.streams.push_back(positions(3));
    c.indices = {0, 1, 2};
    c.end_vectors = {{{1, 2, 3}, {4, 5, 6}}};
    return c;
}

class converted_geometry : public ::testing::Test {
protected:
    // Reads without the consistency check, as the internalizer stores it.
    std::shared_ptr<basic_geometry_internalizer> internalize(const std::string& bytes) {
        memory_input_stream file(bytes.data(), bytes.size(), "sub_mesh.geom");
        basic_geometry_input_stream stream(file, symbols);
        std::shared_ptr<internalizable> object;
        stream.read_object(object);
        return std::dynamic_pointer_cast<basic_geometry_internalizer>(object);
    }
    std::shared_ptr<basic_geometry_internalizer> read(const std::string& bytes) {
        memory_input_stream file(bytes.data(), bytes.size(), "sub_mesh.geom");
        return read_converted_geometry(file, symbols);
    }
    std::string error_of(const std::string& bytes) {
        try {
            read(bytes);
        } catch (const exceptions::any_error& e) {
            return e.what();
        }
        return "no error";
    }

    symbol_table symbols;
};

TEST_F(converted_geometry, reads_the_payload_as_written) {
    converted_geometry_content c = triangle();
    c.bone_count = 1;
    c.bones.push_back(bone_record{0xFFFFFFFFu, {1, 2, 3}, {4, 5, 6}});
    c.patch_indices = {0, 1, 2, 0};
    const auto g = read(write_converted_geometry(c, "any class name"));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->bone_count, 1);
    ASSERT_EQ(g->bones.size(), 1u);
    EXPECT_EQ(g->bones[0].value, 0xFFFFFFFFull);
    EXPECT_EQ(g->bones[0].second[2], 6.0f);
    ASSERT_EQ(g->streams.size(), 1u);
    EXPECT_EQ(g->stream_data[0].size(), 36u);
    EXPECT_EQ(g->stream_data[0][0], 0x5A);
    EXPECT_EQ(g->vertex_count, 3u);
    EXPECT_EQ(g->indices, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(g->patch_indices, (std::vector<std::uint16_t>{0, 1, 2, 0}));
    EXPECT_EQ(g->end_vectors[1][0], 4.0f);
    EXPECT_EQ(g->streams[0].m_elements[0].semantic_name, "POSITION");
}

TEST_F(converted_geometry, index_lists_are_big_endian_and_empty_lists_one_byte) {
    converted_geometry_content c;
    c.streams.push_back(positions(0x1235));
    c.indices = {0x1234};
    const std::string bytes = write_converted_geometry(c);
    // Index list, patch list, then 24 bytes of end vectors.
    const std::string tail = bytes.substr(bytes.size() - 24 - 1 - 3, 4);
    EXPECT_EQ(tail, std::string("\x01\x12\x34\x00", 4));
    EXPECT_EQ(read(bytes)->indices, (std::vector<std::uint16_t>{0x1234}));
}

TEST_F(converted_geometry, version_other_than_four_is_refused) {
    converted_geometry_content c = triangle();
    c.version = 3;
    EXPECT_NE(error_of(write_converted_geometry(c))
                  .find("Loading incorrect version (3) of geometry. Re-conversion to current version (4) is required"),
              std::string::npos);
}

TEST_F(converted_geometry, no_streams_gives_no_vertices) {
    converted_geometry_content c;
    const auto g = read(write_converted_geometry(c));
    EXPECT_EQ(g->vertex_count, 0u);
    EXPECT_TRUE(g->streams.empty());
    EXPECT_TRUE(g->stream_data.empty());
}

TEST_F(converted_geometry, last_stream_count_is_kept_and_disagreement_refused) {
    converted_geometry_content c;
    c.streams.push_back(positions(10));
    c.streams.push_back(positions(12));
    const std::string bytes = write_converted_geometry(c);
    EXPECT_EQ(internalize(bytes)->vertex_count, 12u);
    EXPECT_NE(error_of(bytes).find("stream 0 has 10 vertices, the geometry 12"), std::string::npos);
}

TEST_F(converted_geometry, offsets_follow_formats_not_the_file) {
    converted_geometry_content c;
    written_stream s;
    s.elements = {{"POSITION", 0, 6, 40}, {"TEXCOORD", 0, 16, 99}};
    s.vertex_count = 1;
    s.data.assign(20, 0);
    c.streams.push_back(s);
    const auto g = read(write_converted_geometry(c));
    const input_layout_desc& d = g->streams[0];
    ASSERT_EQ(d.m_elements.size(), 2u);
    EXPECT_EQ(d.m_elements[0].offset, 0);
    EXPECT_EQ(d.m_elements[1].offset, 12);
    EXPECT_EQ(d.m_elements[1].format, 16);
    EXPECT_EQ(d.m_strides[0], 20);
    EXPECT_EQ(d.m_elements[1].slot, 0);
    EXPECT_FALSE(d.m_elements[1].per_instance);
}

TEST_F(converted_geometry, bone_count_and_records_are_read_as_stored) {
    converted_geometry_content c = triangle();
    c.bone_count = 0;
    c.bones.resize(2);
    EXPECT_EQ(read(write_converted_geometry(c))->bones.size(), 2u);
    c.bone_count = 5;
    c.bones.clear();
    const auto g = read(write_converted_geometry(c));
    EXPECT_EQ(g->bone_count, 5);
    EXPECT_TRUE(g->bones.empty());
}

TEST(varuint, encodes_seven_bits_per_byte) {
    std::string out;
    append_varuint(out, 300);
    EXPECT_EQ(out, "\xAC\x02");
    out.clear();
    append_varuint(out, 0x7F);
    EXPECT_EQ(out, "\x7F");
    out.clear();
    append_varuint(out, 128);
    EXPECT_EQ(out, std::string("\x80\x01"));
    const std::string bytes = "\xAC\x02";
    memory_input_stream source(bytes.data(), bytes.size());
    data_input_stream in(source, 0, true);
    EXPECT_EQ(in.read_varint(), 300u);
}

TEST_F(converted_geometry, truncated_file_fails_with_end_of_data) {
    const std::string bytes = write_converted_geometry(triangle());
    for (std::size_t cut : {std::size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
        const std::string part = bytes.substr(0, cut);
        EXPECT_THROW(read(part), exceptions::contextual_exception) << cut;
    }
}

// Counts the file cannot back are refused before anything is sized, naming
// the file.
struct forged_count {
    const char* name;
    std::string (*make)();
    const char* message;
};

// Framing, version 4, bone count 0 and, unless left out, no bone records.
std::string header(bool with_bone_records = true) {
    const std::uint32_t version = 4;
    std::string out("\x00\x00\x04geom", 7);
    out += std::string{char(version >> 24), char(version >> 16), char(version >> 8), char(version)};
    out += std::string("\x00\x00\x00\x00", 4);  // bone count
    if (with_bone_records) out.push_back('\0');
    return out;
}

class forged_counts : public converted_geometry, public ::testing::WithParamInterface<forged_count> {};

TEST_P(forged_counts, are_refused_naming_the_file) {
    const std::string message = error_of(GetParam().make());
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    EXPECT_NE(message.find("sub_mesh.geom"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    converted_geometry, forged_counts,
    ::testing::Values(
        forged_count{"bones",
                     [] {
                         std::string s = header(false);
                         append_varuint(s, 0xFFFFFFFFu);
                         return s;
                     },
                     "4294967295 bone records"},
        forged_count{"streams",
                     [] { return header() + std::string("\x00\x00\x00\xFF\xFF\xFF\xFF", 7); }, "vertex streams"},
        forged_count{"elements",
                     [] {
                         return header() + std::string("\x00\x00\x00\x01\x7F\xFF\xFF\xFF", 8) +
                                std::string(16, '\0');
                     },
                     "stream elements"},
        forged_count{"vertex bytes",
                     [] {
                         std::string s = header() + std::string("\x00\x00\x00\x01\x00\x00\x00\x00", 8);
                         s += std::string("\x00\x00\x00\x03", 4);
                         append_varuint(s, 0xFFFFFFF0u);
                         return s;
                     },
                     "bytes of vertex data"},
        forged_count{"indices",
                     [] {
                         std::string s = header() + std::string("\x00\x00\x00\x00", 4);
                         append_varuint(s, 1u << 30);
                         return s;
                     },
                     "indices"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST_F(converted_geometry, stream_size_must_match_count_times_stride) {
    converted_geometry_content c = triangle();
    c.streams[0].data.resize(30);
    EXPECT_NE(error_of(write_converted_geometry(c)).find("holds 30 bytes, not 3 vertices of 12 bytes"),
              std::string::npos);
}

TEST_F(converted_geometry, indices_at_or_above_the_vertex_count_are_refused_markers_aside) {
    converted_geometry_content c = triangle();
    c.indices = {0, 1, 2, 0xFFFE, 2, 1, 0};
    EXPECT_NO_THROW(read(write_converted_geometry(c)));
    c.indices = {0, 1, 3};
    EXPECT_NE(error_of(write_converted_geometry(c)).find("index 2 is 3"), std::string::npos);
    c.indices = {0, 1, 2};
    c.patch_indices = {0, 1, 2, 7};
    EXPECT_NE(error_of(write_converted_geometry(c)).find("patch index 3 is 7"), std::string::npos);
}

TEST_F(converted_geometry, light_map_stream_is_appended_and_must_agree) {
    const auto g = read(write_converted_geometry(triangle()));
    written_stream uv;
    uv.elements = packed_elements({{"TEXCOORD", 3, 16, 0}});
    uv.vertex_count = 3;
    uv.data.assign(24, 1);
    const std::string bytes = write_light_map_uv_stream(uv);
    memory_input_stream file(bytes.data(), bytes.size(), "lightmap.uv");
    read_light_map_uv_stream(file, *g);
    ASSERT_EQ(g->streams.size(), 2u);
    EXPECT_EQ(g->streams[1].m_strides[0], 8);
    EXPECT_EQ(g->stream_data[1].size(), 24u);

    // A light-map stream of another vertex count would make every other
    // stream read out of bounds.
    const auto h = read(write_converted_geometry(triangle()));
    uv.vertex_count = 4;
    uv.data.assign(32, 1);
    const std::string longer = write_light_map_uv_stream(uv);
    memory_input_stream other(longer.data(), longer.size(), "lightmap.uv");
    try {
        read_light_map_uv_stream(other, *h);
        ADD_FAILURE() << "accepted";
    } catch (const exceptions::any_error& e) {
        EXPECT_NE(std::string(e.what()).find("lightmap.uv"), std::string::npos) << e.what();
    }

    // A forged byte count is refused before it sizes anything.
    std::string forged = write_light_map_uv_stream(uv);
    forged.resize(forged.size() - 32 - 4);
    forged += std::string("\xFF\xFF\xFF\xF0", 4);
    memory_input_stream bad(forged.data(), forged.size(), "lightmap.uv");
    EXPECT_THROW(read_light_map_uv_stream(bad, *h), exceptions::any_error);
}

}  // namespace
}  // namespace zel::graphics::conversion
