#include "engine/zel/graphics/tools/texture_rectangle_tool.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/zel/builtin_shader_texts.hpp"
#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/graphics/basic_shader_constant_updater.hpp"
#include "engine/zel/graphics/basic_vertex_buffer.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/format_sizes.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/sampler_table.hpp"
#include "engine/zel/graphics/shading_program_builder.hpp"
#include "engine/zel/graphics/tools/tool_pipeline.hpp"

namespace zel::graphics::tools {

const texture_rectangle_program texture_rectangle_programs[texture_rectangle_program_count] = {
    {"texture_rectangle_tool", "", compilation_warning_mode::warnings_are_errors},
    {"texture_rectangle_tool_premultiplied_alpha", "#define ZEL_PREMULTIPLIED_ALPHA\n",
     compilation_warning_mode::warnings_are_errors},
    {"texture_rectangle_tool_single_component_input", "#define ZEL_SINGLE_COMPONENT_INPUT\n",
     compilation_warning_mode::warnings_are_errors},
    {"texture_rectangle_tool_grayscale_output", "#define ZEL_GRAYSCALE_OUTPUT\n",
     compilation_warning_mode::warnings_are_errors},
    {"texture_rectangle_tool_hdr", "#define ZEL_HDR_INPUT\n", compilation_warning_mode::allow_warnings},
    {"texture_rectangle_tool_alpha_output", "#define ZEL_ALPHA\n", compilation_warning_mode::warnings_are_errors},
};

namespace {

constexpr std::size_t state_count = texture_rectangle_program_count;


// The states, in texture_rectangle_state order, with their program and
// blend state.
struct state_variant {
    const char* name;
    std::size_t program;
    std::size_t blend;
};
constexpr state_variant state_variants[state_count] = {
    {"texture_rectangle_tool_hdr", 4, 0},
    {"texture_rectangle_tool_ldr", 0, 0},
    {"texture_rectangle_tool_single_component", 2, 0},
    {"texture_rectangle_tool_greyscale", 3, 0},
    {"texture_rectangle_tools_premultiplied_alpha", 1, 2},
    {"texture_rectangle_tool_alpha", 5, 0},
};

// Typeless depth formats read as their readable form, as views do.
std::int32_t readable_format(std::int32_t format) {
    switch (format) {
        case 19: return 21;
        case 39: return 41;
        case 44: return 46;
        case 53: return 56;
        default: return format;
    }
}

// Float and shared-exponent formats.
bool is_high_dynamic_range(std::int32_t format) {
    constexpr std::array<std::int32_t, 11> formats = {2, 6, 10, 16, 26, 34, 41, 54, 67, 95, 96};
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

sampler_desc point_clamp_sampler() {
    sampler_desc s;
    s.filter = sampler_desc::no_lod_range;  // point filtering, mip 0 only
    s.address_u = s.address_v = s.address_w = 3;
    s.max_anisotropy = 16;
    s.comparison_function = 1;
    return s;
}

root_signature_description signature_description() {
    root_signature_description d(4);
    const descriptor_range texture{0, 1, 0, 0, 0};
    d.set_descriptor_table(0, 1, &texture, 0);
    const descriptor_range sampler{3, 1, 0, 0, 0};
    d.set_descriptor_table(1, 1, &sampler, 5);  // pixel stage only
    d.set_constants(2, 8, 0, 0);
    d.set_constants(3, 12, 1, 0);
    d.flags = 29;  // input layout; no hull, domain or geometry root access
    return d;
}

// Position and texture coordinate of a unit quad, two triangles, y down.
constexpr float quad_vertices[6][5] = {
    {0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, -1, 0, 0, 1}, {1, 0, 0, 1, 0}, {1, -1, 0, 1, 1}, {0, -1, 0, 0, 1},
};

std::uint32_t word_of(float value) {
    std::uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

}  // namespace

class texture_rectangle_tool::implementation {
public:
    implementation(device& device, symbol_table& symbols, rendering::rendering_options& options)
        : device_(&device), symbols_(&symbols), options_(&options) {
        for (std::size_t i = 0; i < state_count; ++i) {
            const texture_rectangle_program& variant = texture_rectangle_programs[i];
            shading_program_builder builder(device, variant.name);
            builder.set_vertex_shader("VS", texture_rectangle_vertex_shader);
            builder.set_pixel_shader("PS", std::string(variant.define) + texture_rectangle_pixel_shader,
                                     variant.pixel_warning_mode, compilation_profile_mode::device_shader_model);
            programs_[i] = builder.build_shared();
        }
        const sampler_desc sampler = point_clamp_sampler();
        samplers_ = std::make_unique<sampler_table>(device, 1, &sampler);
        signature_ = device.resource_factory().root_signature(signature_description(), "texture_rectangle_tool");

        input_layout_builder layout(symbols, 2);
        layout.add_element("SV_Position", 0, 6, 0, false, 0);
        layout.add_element("TexCoord", 0, 16, 0, false, 0);
        layout.build(layout_);
        native_layout_ = device.resource_factory().input_layout(layout_);

        for (std::size_t i = 0; i < state_count; ++i) {
            const state_variant& v = state_variants[i];
            states_[i] = device.resource_factory().pipeline_state(
                tool_pipeline_desc(device, v.name, *signature_, *programs_[v.program], native_layout_, 3, 29,
                                   {5, 3, v.blend}));
        }
        input_layout_desc vertex_layout = layout_;
        vertices_ = std::make_unique<basic_vertex_buffer>(device, quad_vertices, static_cast<std::int32_t>(sizeof quad_vertices),
                                                          std::move(vertex_layout), 6, false);
    }

    void draw(command_list& list, const resource_table& texture, std::int32_t format, const float2& offset,
              const float2& size, const float2& uv_offset, const float2& uv_scale, bool premultiplied_alpha,
              float alpha, const float4* multipliers, const texture_rectangle_flags& flags) const {
        const auto state = choose_texture_rectangle_state(format, premultiplied_alpha, multipliers);
        list.set_graphics_root_signature(*signature_);
        list.set_pipeline_state(states_[static_cast<std::size_t>(state)]->native_set());
        list.set_primitive_topology(4);

        const std::array<std::uint32_t, 8> placement = {
            word_of(offset[0]),    word_of(offset[1]),    word_of(size[0]),     word_of(size[1]),
            word_of(uv_offset[0]), word_of(uv_offset[1]), word_of(uv_scale[0]), word_of(uv_scale[1])};
        list.set_graphics_constants(2, 8, placement.data(), 0);
        if (multipliers) {
            const std::array<std::uint32_t, 4> words = {word_of((*multipliers)[0]), word_of((*multipliers)[1]),
                                                        word_of((*multipliers)[2]), word_of((*multipliers)[3])};
            list.set_graphics_constants(3, 4, words.data(), 0);
        }
        const std::array<std::uint32_t, 8> switches = {
            word_of(alpha),          flags.invert_result,      flags.degamma_before_output, flags.unpack_normals,
            flags.unpack_lightmap,   flags.non_linear_scaling, flags.unpack_velocities,     flags.mask_debug};
        list.set_graphics_constants(3, 8, switches.data(), 4);

        list.set_graphics_resource_table(0, texture.native());
        list.set_graphics_sampler_table(1, samplers_->table());
        const vertex_buffer_binding binding = binding_of(*vertices_);
        list.set_vertex_buffers(1, &binding);
        list.draw(6, 1, 0, 0);
    }

    const pipeline_state& state(texture_rectangle_state which) const {
        return *states_.at(static_cast<std::size_t>(which));
    }
    const shading_program& program(std::size_t index) const { return *programs_.at(index); }
    const input_layout_desc& layout() const { return layout_; }

private:
    device* device_;
    symbol_table* symbols_;
    rendering::rendering_options* options_;
    std::array<std::shared_ptr<shading_program>, state_count> programs_;
    std::unique_ptr<sampler_table> samplers_;
    std::shared_ptr<root_signature> signature_;
    std::array<std::shared_ptr<pipeline_state>, state_count> states_;
    input_layout_desc layout_;
    const input_layout* native_layout_ = nullptr;
    std::unique_ptr<basic_vertex_buffer> vertices_;
};

texture_rectangle_state choose_texture_rectangle_state(std::int32_t format, bool premultiplied_alpha,
                                                       const math::vector<float, 4>* multipliers) {
    const bool single_component = format_channel_count(static_cast<DXGI_FORMAT>(format)) == 1 || format == 44;
    const bool high_dynamic_range = is_high_dynamic_range(readable_format(format));
    if (multipliers && !detail::constant_traits<math::vector<float, 4>>::differ(*multipliers, {{0, 0, 0, 1}}))
        return texture_rectangle_state::alpha;
    if (high_dynamic_range) return texture_rectangle_state::hdr;
    if (single_component) return texture_rectangle_state::single_component;
    if (multipliers) return texture_rectangle_state::greyscale;
    if (premultiplied_alpha) return texture_rectangle_state::premultiplied;
    return texture_rectangle_state::plain;
}

texture_rectangle_tool::texture_rectangle_tool(device& device, symbol_table& symbols,
                                               rendering::rendering_options& options)
    : impl_(std::make_unique<implementation>(device, symbols, options)) {}

texture_rectangle_tool::~texture_rectangle_tool() = default;

void texture_rectangle_tool::draw(command_list& list, const resource_table& texture, std::int32_t format,
                                  const float2& offset, const float2& size, const float2& uv_offset,
                                  const float2& uv_scale, bool premultiplied_alpha, float alpha,
                                  const float4* colour_multipliers, const texture_rectangle_flags& flags) const {
    impl_->draw(list, texture, format, offset, size, uv_offset, uv_scale, premultiplied_alpha, alpha,
                colour_multipliers, flags);
}

const pipeline_state& texture_rectangle_tool::state(texture_rectangle_state which) const {
    return impl_->state(which);
}

const shading_program& texture_rectangle_tool::program(std::size_t index) const { return impl_->program(index); }

const input_layout_desc& texture_rectangle_tool::layout() const { return impl_->layout(); }

void texture_rectangle_tool::draw_premultiplied(command_list& list, const resource_table& texture,
                                                const float2& offset, const float2& size, const float2& uv_offset,
                                                const float2& uv_scale, float alpha) const {
    impl_->draw(list, texture, 29, offset, size, uv_offset, uv_scale, true, alpha, nullptr, {});
}

}  // namespace zel::graphics::tools
