#include "engine/zel/graphics/tools/tool_pipeline.hpp"

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/dx/standard_states.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/vertex_buffer.hpp"

namespace zel::graphics::tools {

graphics_pipeline_state_desc tool_pipeline_desc(device& device, std::string name, const root_signature& signature,
                                                const shading_program& program, const input_layout* layout,
                                                std::int32_t topology_type, std::int32_t target_format,
                                                standard_state_choice states, std::int32_t depth_format) {
    const dx::standard_states& standard = *device.resource_factory().standard_states();
    graphics_pipeline_state_desc desc(std::move(name));
    desc.root_signature = &signature;
    desc.program = &program;
    desc.input_layout = layout;
    desc.rasterizer_state = standard.rasterizer(states.rasterizer);
    desc.depth_stencil_state = standard.depth_stencil(states.depth_stencil);
    desc.blend_state = standard.blend(states.blend);
    desc.primitive_topology_type = topology_type;
    desc.render_target_count = 1;
    desc.render_target_formats[0] = target_format;
    desc.depth_stencil_format = depth_format;
    return desc;
}

vertex_buffer_binding binding_of(const vertex_buffer& vertices) {
    const auto stride = static_cast<std::uint32_t>(vertices.layout().m_strides[0]);
    return {vertices.gpu_addresses(), stride, stride * static_cast<std::uint32_t>(vertices.vertex_count())};
}

}  // namespace zel::graphics::tools
