#include "engine/zel/graphics/tools/depth_mask_tool.hpp"

#include <algorithm>
#include <cstring>

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/gpu_stream.hpp"
#include "engine/zel/graphics/index_buffer.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/shading_program_builder.hpp"
#include "engine/zel/graphics/tools/tool_pipeline.hpp"
#include "engine/zel/graphics/vertex_stream_section.hpp"

namespace zel::graphics::tools {
namespace {

const char* const vertex_source =
    "void main_vs(\n    float3 position : SV_Position,\n    out float4 output_position : SV_Position)\n{\n"
    "    output_position = float4(position, 1.0);\n}\n";

const char* const pixel_source =
    "void main_ps(\n    float4 position : SV_Position,\n    out float4 output_color : SV_Target)\n{\n"
    "output_color = float4(1.0f, 0.75f, 0.92f, 1.0f);}\n";

constexpr std::uint32_t corner_bytes = depth_mask_tool::corner_count * sizeof(math::vector<float, 3>);

}  // namespace

portal_window portal_window_of(const portal_rectangle& r, const portal_viewport& v, float target_width) {
    const float s = target_width / r.reference_width;
    const float radius = 1.05f * r.radius;
    portal_window w;
    w.left = std::max(0.0f, ((r.centre_x - radius) * s - (v.centre_x - v.half_width)) * 0.5f / v.half_width);
    w.right = std::min(1.0f, ((r.centre_x + radius) * s - (v.centre_x - v.half_width)) * 0.5f / v.half_width);
    w.bottom = std::max(0.0f, ((r.centre_y - radius) * s - (v.centre_y - v.half_height)) * 0.5f / v.half_height);
    w.top = std::min(1.0f, ((r.centre_y + radius) * s - (v.centre_y - v.half_height)) * 0.5f / v.half_height);
    return w;
}

std::unique_ptr<shading_program_builder> make_depth_mask_program(device& device) {
    auto builder = std::make_unique<shading_program_builder>(device, "depth_mask");
    builder->set_vertex_shader("main_vs", vertex_source);
    builder->set_pixel_shader("main_ps", pixel_source, compilation_warning_mode::warnings_are_errors,
                              compilation_profile_mode::device_shader_model);
    return builder;
}

const std::array<std::uint16_t, depth_mask_tool::index_count>& depth_mask_tool::indices() {
    static const std::array<std::uint16_t, index_count> list = [] {
        std::array<std::uint16_t, index_count> out{};
        for (std::uint16_t q = 0; q < 4; ++q) {
            const auto b = static_cast<std::uint16_t>(4 * q);
            const std::uint16_t quad[6] = {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                                           b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)};
            std::copy(std::begin(quad), std::end(quad), out.begin() + 6 * q);
        }
        return out;
    }();
    return list;
}

std::uint32_t depth_mask_tool::ring_bytes(std::int32_t frames_in_flight) {
    // Every upload is the same size and the ring a whole number of them, so
    // none is ever moved to the ring's start early.
    return static_cast<std::uint32_t>(std::max(frames_in_flight, 1)) * views_per_frame * corner_bytes;
}

depth_mask_tool::depth_mask_tool(device& device, symbol_table& symbols, rendering::rendering_options& options,
                                 afr_fence_set* fences)
    : options_(&options) {
    program_ = make_depth_mask_program(device)->build();

    root_signature_description signature(0);
    signature.flags = 31;
    signature_ = std::make_unique<root_signature>(device, signature, "depth_mask");

    input_layout_builder layout(symbols, 1);
    layout.add_element("SV_Position", 0, 6, 0, false, 0);
    layout.build(layout_);
    native_layout_ = device.resource_factory().input_layout(layout_);

    state_ = std::make_unique<pipeline_state>(
        device, tool_pipeline_desc(device, "depth_mask", *signature_, *program_, native_layout_, 3, 29, {5, 7, 0}, 40));
    index_buffer_ = std::make_unique<index_buffer>(device, indices().data(), index_count);
    stream_ = std::make_unique<gpu_stream>(device, ring_bytes(device.max_frames_in_flight()), 4, fences);
}

depth_mask_tool::~depth_mask_tool() = default;

void depth_mask_tool::set_portal_rectangle(const portal_rectangle& rectangle, const portal_viewport& viewport,
                                           float target_width) {
    const portal_window w = portal_window_of(rectangle, viewport, target_width);
    const float l = -1.0f + 2.0f * w.left;
    const float r = -1.0f + 2.0f * w.right;
    const float b = -1.0f + 2.0f * w.bottom;
    const float t = -1.0f + 2.0f * w.top;
    const float quads[4][4] = {{-1.0f, -1.0f, l, 1.0f}, {l, -1.0f, 1.0f, b}, {r, b, 1.0f, t}, {l, t, 1.0f, 1.0f}};
    for (std::size_t q = 0; q < 4; ++q) {
        const auto [x0, y0, x1, y1] = quads[q];
        corners_[4 * q + 0] = {{x0, y0, 0.0f}};
        corners_[4 * q + 1] = {{x1, y0, 0.0f}};
        corners_[4 * q + 2] = {{x1, y1, 0.0f}};
        corners_[4 * q + 3] = {{x0, y1, 0.0f}};
    }
}

void depth_mask_tool::draw(command_list& list) {
    if (!options_->get_switch(rendering::feature_switch::depth_mask)) return;
    list.set_graphics_root_signature(*signature_);
    list.set_pipeline_state(state_->native_set());
    list.set_primitive_topology(4);
    vertex_stream_section section(*stream_, layout_, corner_count);
    std::memcpy(section.write_pointer(), corners_.data(), corner_bytes);
    const vertex_buffer_binding binding = binding_of(section);
    list.set_vertex_buffers(1, &binding);
    list.set_index_buffer(index_buffer_->binding());
    list.draw_indexed(index_count, 1, 0, 0, 0);
}

}  // namespace zel::graphics::tools
