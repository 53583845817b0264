#pragma once
// Re-lays the vertex streams of a converted geometry into three input
// slots (positions, common attributes, everything else) and compresses
// normals, tangents, texture coordinates and colours as the transformation
// shaders expect them.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/input_layout_desc.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::assets {

struct transformation_shader_options;

struct vertex_compression_settings {
    bool normals_to_snorm8 = false;
    bool normals_to_unorm10 = false;
    bool normals_to_half = false;
    bool texcoords_to_half = false;
    bool colors_to_half = false;
};

// The transformation shader builder's options read as compression settings.
vertex_compression_settings compression_settings(const transformation_shader_options& options);

class vertex_stream_compressor {
public:
    static constexpr std::int32_t slot_count = 3;

    // `half_base` and `half_shift` are the 512-entry float-to-half tables.
    vertex_stream_compressor(symbol_table& symbols, const std::uint16_t* half_base, const std::uint8_t* half_shift,
                             const vertex_compression_settings& settings);

    // Adds the stream's elements to the layout with their slots and target
    // formats; call for every stream, then build_layout once.
    void add_stream(const input_layout_desc& stream);
    const input_layout_desc& build_layout();
    // Writes the stream's vertices into the slots' data. Data of a stream
    // whose layout differs from the slots in vertex count throws
    // graphics_error instead of writing out of bounds.
    void convert_stream(const input_layout_desc& stream, const std::vector<std::uint8_t>& data);

    const input_layout_desc& layout() const { return layout_; }
    const std::array<std::vector<std::uint8_t>, slot_count>& slot_data() const { return slot_data_; }
    std::array<std::vector<std::uint8_t>, slot_count>& slot_data() { return slot_data_; }

private:
    std::int32_t slot_of(const std::string& name, std::int32_t index) const;
    std::int32_t target_format(const std::string& name, std::int32_t format) const;
    void write_element(const std::uint8_t* source, std::int32_t source_format, std::uint8_t* target,
                       std::int32_t target_format) const;

    symbol_table* symbols_;
    const std::uint16_t* half_base_;
    const std::uint8_t* half_shift_;
    std::set<std::string> half_, unorm10_, snorm8_;
    std::map<std::string, std::int32_t> slots_;
    input_layout_builder builder_;
    input_layout_desc layout_;
    std::array<std::vector<std::uint8_t>, slot_count> slot_data_;
    std::uint32_t vertex_count_ = 0;
    bool counted_ = false;
};

// Centre and half extent of a stream's positions.
struct position_bounds {
    bool found = false;
    std::array<float, 3> center{};
    std::array<float, 3> half_extent{};
};

// From the first "SV_Position" or "POSITION" element, over every whole
// vertex; not found without one.
position_bounds compute_position_bounds(const input_layout_desc& stream, const std::vector<std::uint8_t>& data);

// Drops the 0xFFFE markers; `bounds` gets 0, the output count at every
// marker and the final count.
void split_index_sections(const std::vector<std::uint16_t>& indices, std::vector<std::uint16_t>& out,
                          std::vector<std::uint32_t>& bounds);

}  // namespace zel::graphics::assets
