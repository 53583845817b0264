#pragma once
// Writes converted geometry object streams and light-map UV stream files
// (big-endian numbers, varuint counts, vertex bytes as given), for tests,
// the fuzz corpus and demo content.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/zel/graphics/conversion/basic_geometry_internalizer.hpp"

namespace zel::graphics::conversion {

struct written_element {
    std::string semantic_name;
    std::int32_t semantic_index = 0;
    std::int32_t format = 0;
    // Stored as given; readers recompute offsets.
    std::int32_t offset = 0;
};

struct written_stream {
    std::vector<written_element> elements;
    std::uint32_t vertex_count = 0;
    std::vector<std::uint8_t> data;
};

struct converted_geometry_content {
    std::uint32_t version = basic_geometry_internalizer::current_version;
    std::uint32_t bone_count = 0;
    std::vector<bone_record> bones;
    std::vector<written_stream> streams;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint16_t> patch_indices;
    std::array<std::array<float, 3>, 2> end_vectors{};
};

// The varuint encoding: seven bits per byte, least significant group first,
// top bit set while more bytes follow (300 is AC 02).
void append_varuint(std::string& out, std::uint32_t value);

// One object (id 0, new class 0 of that name) holding the content.
std::string write_converted_geometry(const converted_geometry_content& content,
                                     const std::string& class_name = "basic_geometry");
std::string write_light_map_uv_stream(const written_stream& stream);

// The elements with offsets packed in order from their format sizes.
std::vector<written_element> packed_elements(std::vector<written_element> elements);

}  // namespace zel::graphics::conversion
