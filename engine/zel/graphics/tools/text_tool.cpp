#include "engine/zel/graphics/tools/text_tool.hpp"

#include <algorithm>
#include <locale>
#include <vector>

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/constant_stream_source.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/gpu_stream.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/index_buffer.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/sampler_table.hpp"
#include "engine/zel/graphics/shader_constants_binding.hpp"
#include "engine/zel/graphics/shading_program_builder.hpp"
#include "engine/zel/graphics/texture_font.hpp"
#include "engine/zel/graphics/tools/tool_pipeline.hpp"
#include "engine/zel/graphics/vertex_stream_section.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::tools {
namespace {

const char* const hlsl_vertex_source = R"(struct VS_INPUT
{
    float3 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

struct VS_OUTPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

VS_OUTPUT main_vs(VS_INPUT input)
{
    VS_OUTPUT output;
    output.Position = float4(input.Position, 1.0);
    output.TexCoord = input.TexCoord;
    return output;
}
)";

const char* const hlsl_pixel_source = R"(cbuffer Constants : register(b0)
{
    float4 Color;
};

Texture2D<float> InputTexture : register(t0);
SamplerState InputSampler : register(s0);

struct PS_INPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

float4 main_ps(PS_INPUT input) : SV_Target
{
    float value = InputTexture.Sample(InputSampler, input.TexCoord);
    if (!(value > 0.0))
        discard;
    return float4(Color.rgb, value * Color.a);
}
)";

const char* const glsl_vertex_source = R"(in vec3 vertexPosition;
in vec2 vertexTexCoord;
out vec2 fragmentTexcoord;

void main()
{
    gl_Position = vec4(vertexPosition, 1.0);
    fragmentTexcoord = vertexTexCoord;
}
)";

const char* const glsl_pixel_source = R"(layout(std140) uniform Constants
{
    vec4 Color;
};

uniform sampler2D InputTexture;
in vec2 fragmentTexcoord;
layout(location = 0) out vec4 outputColor;

void main()
{
    float value = texture(InputTexture, fragmentTexcoord).r;
    if (value == 0.0)
        discard;
    outputColor = vec4(Color.rgb, value * Color.a);
}
)";

constexpr std::int32_t quad_indices = 6;

std::vector<std::uint16_t> quad_index_list() {
    std::vector<std::uint16_t> list;
    list.reserve(static_cast<std::size_t>(text_tool::glyphs_per_batch) * quad_indices);
    for (std::uint32_t q = 0; q < static_cast<std::uint32_t>(text_tool::glyphs_per_batch); ++q) {
        const auto b = static_cast<std::uint16_t>(4 * q);
        for (std::uint16_t offset : {0, 1, 2, 1, 3, 2}) list.push_back(static_cast<std::uint16_t>(b + offset));
    }
    return list;
}

sampler_desc linear_clamp_sampler() {
    sampler_desc s;
    s.filter = 20;  // linear minification and magnification, point mip
    s.address_u = s.address_v = s.address_w = 3;
    s.max_anisotropy = 16;
    s.comparison_function = 1;
    return s;
}

root_signature_description signature_description() {
    root_signature_description d(3);
    const descriptor_range atlas{0, 1, 0, 0, 0};
    d.set_descriptor_table(0, 1, &atlas, 5);
    d.set_descriptor(1, 0, 0, 0);
    const descriptor_range sampler{3, 1, 0, 0, 0};
    d.set_descriptor_table(2, 1, &sampler, 5);
    d.flags = 31;  // input layout; no vertex, hull, domain or geometry root access
    return d;
}

// A character the font's locale classes as a letter, digit, punctuation or
// blank, other than a line feed, that the font has a glyph for.
const texture_font_glyph* drawable_glyph(const texture_font& font, const std::ctype<char>& classes, char c) {
    if (c == '\n') return nullptr;
    if (!classes.is(std::ctype_base::alnum | std::ctype_base::punct | std::ctype_base::blank, c)) return nullptr;
    return font.glyph(static_cast<unsigned char>(c));
}

struct glyph_vertex {
    float x, y, z, u, v;
};
static_assert(sizeof(glyph_vertex) == text_tool::vertex_stride);

}  // namespace

text_program_sources text_tool_sources(bool glsl) {
    return glsl ? text_program_sources{glsl_vertex_source, glsl_pixel_source}
                : text_program_sources{hlsl_vertex_source, hlsl_pixel_source};
}

std::uint32_t text_tool::ring_bytes(std::int32_t frames_in_flight) {
    // A request that does not fit the ring's tail starts again at its head,
    // leaving the tail unused: one batch more per frame covers that.
    const auto frames = static_cast<std::uint32_t>(std::max(frames_in_flight, 1));
    return frames * static_cast<std::uint32_t>(batches_per_frame + 1) * static_cast<std::uint32_t>(batch_bytes);
}

text_tool::text_tool(device& device, symbol_table& symbols, bool float_output, afr_fence_set* fences)
    : device_(&device),
      constant_stream_(std::make_unique<constant_stream_source>(device, 65536, 256, nullptr)),
      colour_(math::vector<float, 4>{{1.0f, 1.0f, 1.0f, 1.0f}}),
      fenced_(fences != nullptr) {
    constant_buffer_reflection_builder reflection = device.create_constant_buffer_reflection_builder(symbols);
    reflection.set_name("Constants");
    reflection.add_constant("Color", 4);
    constants_ = std::make_unique<shader_constants_binding>(reflection.build());

    input_layout_builder layout(symbols, 2);
    layout.add_element("SV_Position", 0, 6, 0, false, 0);
    layout.add_element("TEXCOORD", 0, 16, 0, false, 0);
    layout.build(layout_);

    const text_program_sources sources = text_tool_sources(device.compiles_glsl());
    shading_program_builder builder(device, "draw_text");
    builder.set_vertex_shader("main_vs", sources.vertex);
    builder.set_pixel_shader("main_ps", sources.pixel, compilation_warning_mode::warnings_are_errors,
                             compilation_profile_mode::device_shader_model);
    builder.set_input_layout(layout_);
    program_ = builder.build_shared();
    native_layout_ = device.resource_factory().input_layout(layout_);

    signature_ = std::make_unique<root_signature>(device, signature_description(), "text_tool");
    state_ = std::make_unique<pipeline_state>(
        device, tool_pipeline_desc(device, "text_tool", *signature_, *program_, native_layout_, 3,
                                   float_output ? 10 : 29, {5, 3, 2}));

    const std::vector<std::uint16_t> indices = quad_index_list();
    indices_ = std::make_unique<index_buffer>(device, indices.data(), static_cast<std::int32_t>(indices.size()));
    constant_table_ = shader_constant_table({{symbols.get("Color"), &colour_}});
    const sampler_desc sampler = linear_clamp_sampler();
    samplers_ = std::make_unique<sampler_table>(device, 1, &sampler);
    vertex_ring_ = std::make_unique<gpu_stream>(device, ring_bytes(device.max_frames_in_flight()), 1, fences);
}

text_tool::~text_tool() = default;

void text_tool::begin() {
    colour_.set({{0.2f, 0.2f, 0.2f, 1.0f}});
    constants_->bind_and_write(*constant_stream_, constant_table_);
    frame_bytes_ = 0;
}

text_cursor text_tool::draw(text_cursor& cursor, const texture_font& font, const std::string& text,
                            std::int32_t target_width, std::int32_t target_height, command_list& list) {
    const auto& classes = std::use_facet<std::ctype<char>>(font.locale);
    std::int64_t remaining = 0;
    for (char c : text)
        if (drawable_glyph(font, classes, c)) ++remaining;

    list.set_graphics_root_signature(*signature_);
    list.set_pipeline_state(state_->native_set());
    list.set_primitive_topology(4);
    list.set_graphics_constant_buffer(1, constants_->gpu_addresses());
    list.set_graphics_sampler_table(2, samplers_->table());
    list.set_graphics_resource_table(0, font.resource_table);

    const float width = static_cast<float>(target_width);
    const float height = static_cast<float>(target_height);
    const float line_height = font.line_height() * cursor.vertical_scale;
    const std::int32_t batch_limit = std::min(batch_bytes / (4 * vertex_stride), glyphs_per_batch);
    float x = cursor.x;
    float y = cursor.y;
    std::size_t next = 0;
    while (remaining > 0) {
        const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(remaining, batch_limit));
        const std::uint64_t bytes = static_cast<std::uint64_t>(4 * n) * vertex_stride;
        if (!fenced_ && frame_bytes_ + bytes > static_cast<std::uint64_t>(batches_per_frame) * batch_bytes)
            throw graphics_error("The text of one frame needs more than the text tool's " +
                                 std::to_string(batches_per_frame) + " batches of " + std::to_string(glyphs_per_batch) +
                                 " glyphs; drawing it would overwrite vertices the GPU may still read.");
        frame_bytes_ += bytes;
        vertex_stream_section section(*vertex_ring_, layout_, 4 * n);
        auto* out = static_cast<glyph_vertex*>(section.write_pointer());
        std::int32_t written = 0;
        for (; next < text.size() && written < n; ++next) {
            const char c = text[next];
            if (c == '\n') {
                y += line_height;
                x = cursor.x;
                continue;
            }
            const texture_font_glyph* g = drawable_glyph(font, classes, c);
            if (!g) continue;
            x += g->offset * cursor.horizontal_scale;
            const float right = x + g->width * cursor.horizontal_scale;
            const float left_edge = 2.0f * x / width - 1.0f;
            const float right_edge = 2.0f * right / width - 1.0f;
            const float top = 1.0f - 2.0f * y / height;
            const float bottom = 1.0f - 2.0f * (y + line_height) / height;
            out[0] = {left_edge, top, cursor.depth, g->tex_left, g->tex_top};
            out[1] = {right_edge, top, cursor.depth, g->tex_right, g->tex_top};
            out[2] = {left_edge, bottom, cursor.depth, g->tex_left, g->tex_bottom};
            out[3] = {right_edge, bottom, cursor.depth, g->tex_right, g->tex_bottom};
            out += 4;
            ++written;
            x = right + g->advance * cursor.horizontal_scale;
        }
        const vertex_buffer_binding binding = binding_of(section);
        list.set_vertex_buffers(1, &binding);
        list.set_index_buffer(indices_->binding());
        list.draw_indexed(static_cast<std::uint32_t>(quad_indices * n), 1, 0, 0, 0);
        remaining -= n;
    }
    // Line feeds after the last glyph still move the cursor.
    for (; next < text.size(); ++next) {
        if (text[next] != '\n') continue;
        y += line_height;
        x = cursor.x;
    }
    cursor.x = x;
    cursor.y = y;
    return cursor;
}

}  // namespace zel::graphics::tools
