#include "engine/zel/graphics/rendering/material_shader_inputs.hpp"

#include <utility>

#include "engine/zel/graphics/constant_buffer.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/fixed_table.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/rendering/alpha_test_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/glass_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/luminance_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/material_surface_shading_inputs.hpp"
#include "engine/zel/graphics/rendering/planet_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/pom_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/rgba_blend_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/texture_blending_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/texture_detail_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/transparency_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/uv_animation_shader_inputs.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr std::uint32_t format_r8g8b8a8_unorm_srgb = 29;

using working_list = fixed_table<shader_constant_table::entry, material_shader_inputs::max_updaters>;

void append(working_list& list, const shader_input_updater_table& table) {
    for (const auto& e : table.entries()) list.push_back(e);
}

// Advances the updaters of a table that follow a parameter over time.
void advance(const shader_input_updater_table& table, float time) {
    for (const auto& e : table.entries())
        if (auto* animated = dynamic_cast<animatable_shader_constant_updater*>(e.updater)) animated->update(time);
}

template <class T>
bool constant(const parameter<T>& p) {
    return !p.source() || p.source()->is_constant();
}

}  // namespace

resource_view_desc material_shader_inputs::default_view() {
    return resource_view(format_r8g8b8a8_unorm_srgb, view_texture_2d);
}

std::unique_ptr<constant_buffer_reflection> material_constant_layout(graphics::device& device, symbol_table& symbols,
                                                                      const std::vector<shader_variable>& constants) {
    constant_buffer_reflection_builder builder = device.create_constant_buffer_reflection_builder(symbols);
    for (const shader_variable& c : constants) {
        if (c.rows >= 1)
            builder.add_matrix(c.name, c.columns, c.rows);
        else if (c.columns == 0)
            builder.add_constant(c.name, 1, 1, c.array_size < 1 ? 1 : c.array_size);
        else if (c.array_size < 1)
            builder.add_constant(c.name, c.columns);
        else
            builder.add_constant_array(c.name, c.columns, c.array_size);
    }
    return builder.build();
}

material_shader_inputs::material_shader_inputs(material_input_objects inputs, symbol_table& symbols,
                                               graphics::device& device,
                                               const std::vector<shader_variable>& constants)
    : inputs_(std::move(inputs)) {
    resource_table_desc desc(base_slot_count, default_view());
    desc.resize(base_slot_count);
    working_list list;
    const material_input_objects& in = inputs_;
    if (in.surface) {
        append(list, in.surface->updaters());
        in.surface->textures().add_to(desc);
    }
    if (in.luminance) {
        append(list, in.luminance->updaters());
        in.luminance->texture().add_to(desc, false);
    }
    if (in.alpha_test) {
        append(list, in.alpha_test->updaters());
        in.alpha_test->texture().add_to(desc, false);
    }
    // After the alpha test: the transparency map takes the slot they share.
    if (in.transparency) {
        append(list, in.transparency->updaters());
        in.transparency->texture().add_to(desc, false);
    }
    if (in.uv_animation) append(list, in.uv_animation->updaters());
    if (in.texture_blending) {
        append(list, in.texture_blending->updaters());
        in.texture_blending->textures().add_to(desc);
    }
    if (in.texture_detail) {
        append(list, in.texture_detail->updaters());
        in.texture_detail->texture().add_to(desc, false);
    }
    if (in.rgba_blend) {
        append(list, in.rgba_blend->updaters());
        in.rgba_blend->textures().add_to(desc);
    }
    if (in.pom) {
        append(list, in.pom->updaters());
        in.pom->texture().add_to(desc, false);
    }
    if (in.planet) {
        append(list, in.planet->updaters());
        in.planet->texture().add_to(desc, true);
    }
    if (in.glass) append(list, in.glass->updaters());

    resource_table_ = desc.create(device);
    constants_ = std::make_unique<shader_constants_binding>(material_constant_layout(device, symbols, constants));
    table_ = shader_constant_table(std::vector<shader_constant_table::entry>(list.begin(), list.end()));

    // The derived glass terms are plain values, recomputed by update: they
    // stay put exactly when the three glass parameters do.
    bool glass_constant = true;
    symbol glass_a, glass_b;
    if (in.glass) {
        const glass_parameters& g = in.glass->parameters();
        glass_constant = constant(g.visual_thickness) && constant(g.measured_thickness) &&
                         constant(g.incidence_reflection);
        glass_a = symbols.get("GlassParameterA");
        glass_b = symbols.get("GlassParameterB");
    }
    for (const auto& e : table_.entries()) {
        const bool glass_term = in.glass && (e.name == glass_a || e.name == glass_b);
        if (glass_term ? !glass_constant : !e.updater->is_static()) {
            static_ = false;
            break;
        }
    }
}

material_shader_inputs::~material_shader_inputs() = default;

void material_shader_inputs::update(float time) {
    if (static_) return;
    const material_input_objects& in = inputs_;
    if (in.surface)
        for (animatable_shader_constant_updater* u : in.surface->frame_updaters()) u->update(time);
    if (in.luminance) advance(in.luminance->updaters(), time);
    if (in.alpha_test) advance(in.alpha_test->updaters(), time);
    if (in.transparency) advance(in.transparency->updaters(), time);
    if (in.uv_animation) in.uv_animation->update(time);
    if (in.texture_detail) in.texture_detail->update(time);
    if (in.rgba_blend) advance(in.rgba_blend->updaters(), time);
    if (in.glass) in.glass->update(time);
    if (in.pom) advance(in.pom->updaters(), time);
    if (in.planet) advance(in.planet->updaters(), time);
}

void material_shader_inputs::write_constants(constant_buffer& buffer) {
    if (!constants_->buffer()) constants_->bind(buffer);
    constant_buffer_pointers section;
    section.gpu_addresses = constants_->gpu_addresses();
    section.cpu_pointers = constants_->cpu_addresses();
    section.offset = constants_->section_offset();
    constants_->buffer()->write_reflected(section, *constants_->reflection(), shader_constant_table_list{&table_});
}

void material_shader_inputs::upload_constants(constant_buffer& buffer) { constants_->bind_and_write(buffer, table_); }

void material_shader_inputs::set_luminance_texture(const symbol& name, const texture_parameter_type& texture) {
    if (!inputs_.luminance || name != inputs_.luminance->texture_name()) return;
    inputs_.luminance->texture().set_texture(texture);
}

}  // namespace zel::graphics::rendering
