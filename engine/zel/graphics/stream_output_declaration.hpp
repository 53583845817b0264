#pragma once
// What a shader program writes to stream output: at most 16 entries and the
// byte strides of the four output slots (all 0 in a new declaration). Shader-program caches key
// on it beside the input layout, so it has a strict order of its own.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::graphics {

struct stream_output_entry {
    std::int32_t stream = 0;
    std::string semantic_name;
    std::int32_t semantic_index = 0;
    std::int32_t start_component = 0;
    std::int32_t component_count = 0;
    std::int32_t output_slot = 0;
};

struct stream_output_declaration {
    static constexpr std::size_t max_entries = 16;

    // Appends the entry and adds its bytes (4 per component) to the stride
    // of its output slot. Throws graphics_error, adding nothing, past
    // max_entries or for an output slot outside 0 to 3.
    void add(const stream_output_entry& entry);

    std::int32_t leading_value = 0;  // takes no part in the order
    std::vector<stream_output_entry> entries;
    std::array<std::uint32_t, 4> strides{};
};

// Strides first, then the entry count, then the entries field by field.
bool operator<(const stream_output_declaration& a, const stream_output_declaration& b);

}  // namespace zel::graphics
