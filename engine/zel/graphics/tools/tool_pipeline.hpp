#pragma once
// What the drawing tools build their pipelines and draws from: a graphics
// pipeline description of one render target over the device's standard
// states, and the command-list binding of a vertex buffer.
#include <cstdint>
#include <string>

#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/pipeline_state_desc.hpp"

namespace zel::graphics {
class device;
class vertex_buffer;
}  // namespace zel::graphics

namespace zel::graphics::tools {

// Indices into the device's standard states.
struct standard_state_choice {
    std::size_t rasterizer = 5;     // solid, no culling
    std::size_t depth_stencil = 3;  // no depth test, no depth writes
    std::size_t blend = 0;          // opaque
};

// One render target of `target_format`, the given topology type and depth
// format (0: none), the states chosen from the device's standard set.
graphics_pipeline_state_desc tool_pipeline_desc(device& device, std::string name, const root_signature& signature,
                                                const shading_program& program, const input_layout* layout,
                                                std::int32_t topology_type, std::int32_t target_format,
                                                standard_state_choice states, std::int32_t depth_format = 0);

// Every vertex of the buffer, at the stride of its layout's first stream.
vertex_buffer_binding binding_of(const vertex_buffer& vertices);

}  // namespace zel::graphics::tools
