#include "engine/zel/graphics/tools/debug_drawer.hpp"

#include <stdexcept>

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/graphics/basic_vertex_buffer.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/constant_stream_source.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/index_buffer.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/shader_constants_binding.hpp"
#include "engine/zel/graphics/shading_program_builder.hpp"
#include "engine/zel/graphics/tools/tool_pipeline.hpp"
#include "engine/zel/graphics/vertex_buffer.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::tools {
namespace {

const char* const vertex_source = R"(cbuffer Constants : register(b0)
{
    float4x4 ObjectToViewClipMatrix;
    float3 Scale;
};

struct VS_INPUT
{
    float3 Position : SV_Position;
    float4 Color : COLOR;
};

struct VS_OUTPUT
{
    float4 Color : COLOR;
    float4 Position : SV_Position;
};

VS_OUTPUT main_vs(VS_INPUT input)
{
    VS_OUTPUT output;
    output.Color = input.Color;
    output.Position = mul(ObjectToViewClipMatrix, float4(input.Position * Scale, 1.0));
    return output;
}
)";

const char* const pixel_source = R"(cbuffer Constants : register(b0)
{
    float4x4 ObjectToViewClipMatrix;
    float3 Scale;
};

struct PS_INPUT
{
    float4 Color : COLOR;
    float4 Position : SV_Position;
};

float4 main_ps(PS_INPUT input) : SV_Target
{
    return input.Color;
}
)";

template <class T>
T& registered(const zel::globals& services, const char* what) {
    T* found = services.get<T>();
    if (!found) throw std::logic_error(std::string("The debug drawer needs ") + what + ", and none is registered");
    return *found;
}

struct axis_vertex {
    float position[3];
    std::uint8_t colour[4];
};
static_assert(sizeof(axis_vertex) == 16);

constexpr axis_vertex axis_vertices[6] = {
    {{0, 0, 0}, {255, 0, 0, 255}}, {{1, 0, 0}, {255, 0, 0, 255}}, {{0, 0, 0}, {0, 255, 0, 255}},
    {{0, 1, 0}, {0, 255, 0, 255}}, {{0, 0, 0}, {0, 0, 255, 255}}, {{0, 0, 1}, {0, 0, 255, 255}},
};

}  // namespace

debug_drawer::debug_drawer(const zel::globals& services)
    : device_(&registered<device>(services, "a device")),
      constant_stream_(std::make_unique<constant_stream_source>(*device_, 65536, 256, nullptr)),
      symbols_(&registered<symbol_table>(services, "a symbol table")) {
    shading_program_builder builder(*device_, "draw_debug");
    builder.set_vertex_shader("main_vs", vertex_source);
    builder.set_pixel_shader("main_ps", pixel_source, compilation_warning_mode::warnings_are_errors,
                             compilation_profile_mode::device_shader_model);

    input_layout_builder layout(*symbols_, 2);
    layout.add_element("SV_Position", 0, 6, 0, false, 0);
    layout.add_element("COLOR", 0, 28, 0, false, 0);
    layout.build(layout_);
    builder.set_input_layout(layout_);
    program_ = builder.build_shared();
    native_layout_ = device_->resource_factory().input_layout(layout_);

    input_layout_desc axes_layout = layout_;
    axes_ = std::make_shared<basic_vertex_buffer>(*device_, axis_vertices, static_cast<std::int32_t>(sizeof axis_vertices),
                                                  std::move(axes_layout), 6, false);

    constant_table_ = shader_constant_table({{symbols_->get("ObjectToViewClipMatrix"), &matrix_},
                                             {symbols_->get("Scale"), &scale_}});
    constant_buffer_reflection_builder reflection = device_->create_constant_buffer_reflection_builder(*symbols_);
    reflection.set_name("Constants");
    reflection.add_matrix("ObjectToViewClipMatrix", 4, 4);
    reflection.add_constant("Scale", 3);
    constants_ = std::make_unique<shader_constants_binding>(reflection.build());
    scale_.set({{1.0f, 1.0f, 1.0f}});

    root_signature_description signature(1);
    signature.set_descriptor(0, 0, 0, 0);
    signature.flags = 1;
    signature_ = std::make_unique<root_signature>(*device_, signature, "debug_draw_tool");
    line_state_ = device_->resource_factory().pipeline_state(
        tool_pipeline_desc(*device_, "debug_draw_tool", *signature_, *program_, native_layout_, 2, 29, {5, 2, 0}, 40));
    triangle_state_ = device_->resource_factory().pipeline_state(tool_pipeline_desc(
        *device_, "debug_draw_tool_triangles", *signature_, *program_, native_layout_, 3, 29, {5, 3, 0}, 0));
}

debug_drawer::~debug_drawer() = default;

void debug_drawer::draw(command_list& list, const math::matrix4& object_to_view_clip, const vertex_buffer& vertices,
                        const index_buffer& indices, std::int32_t topology) {
    const std::vector<std::uint32_t>& ranges = indices.ranges();
    ZEL_GRAPHICS_CHECK_MESSAGE(ranges.size() >= 2 && ranges[0] <= ranges[1],
                               "The debug drawer draws an index buffer's first range, and this one has none.");
    matrix_.set(object_to_view_clip);
    constants_->bind_and_write(*constant_stream_, constant_table_);

    list.set_graphics_root_signature(*signature_);
    list.set_pipeline_state((topology == 4 ? triangle_state_ : line_state_)->native_set());
    list.set_primitive_topology(topology);
    const vertex_buffer_binding binding = binding_of(vertices);
    list.set_vertex_buffers(1, &binding);
    list.set_index_buffer(indices.binding());
    list.set_graphics_constant_buffer(0, constants_->gpu_addresses());
    list.draw_indexed(ranges[1] - ranges[0], 1, ranges[0], 0, 0);
}

}  // namespace zel::graphics::tools
