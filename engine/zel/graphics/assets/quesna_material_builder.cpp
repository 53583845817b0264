#include "engine/zel/graphics/assets/quesna_material_builder.hpp"

#include <utility>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/assets/material_texture_lookup.hpp"
#include "engine/zel/graphics/rendering/alpha_test_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/glass_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/luminance_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/material_parameter_node.hpp"
#include "engine/zel/graphics/rendering/material_surface_shading_inputs.hpp"
#include "engine/zel/graphics/rendering/planet_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/pom_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/rgba_blend_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/scene_material_table.hpp"
#include "engine/zel/graphics/rendering/texture_blending_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/texture_detail_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/transparency_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/uv_animation_shader_inputs.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"

namespace zel::graphics::assets {
namespace {

using rendering::rendering_shader_type;
using item_ptr = material_items::item;

// Prefixes in the order they are tested.
struct item_kind {
    const char* prefix;
    item_ptr material_items::*slot;
};
const item_kind item_kinds[] = {
    {"zel_material_properties", &material_items::properties},
    {"zel_material", &material_items::material},
    {"zel_detail_tessellation", &material_items::tessellation},
    {"zel_pn_triangles", &material_items::tessellation},
    {"zel_phong_tessellation", &material_items::tessellation},
    {"zel_luminance", &material_items::luminance},
    {"zel_alpha_test", &material_items::alpha_test},
    {"zel_transparency", &material_items::transparency},
    {"zel_uv_animation", &material_items::uv_animation},
    {"zel_texture_blending", &material_items::texture_blending},
    {"zel_texture_detail", &material_items::texture_detail},
    {"zel_rgba_blend", &material_items::rgba_blend},
    {"zel_glass", &material_items::glass},
    {"zel_portal", &material_items::portal},
    {"zel_pom", &material_items::pom},
    {"zel_planet", &material_items::planet},
};

template <class T>
T required(const item_ptr& item, const std::string& name) {
    scenestore::constant_value<T> holder;
    holder.set_source(item->children.value_source(name));
    return holder.value();
}

bool optional_bool(const item_ptr& item, const std::string& name) {
    return item && item->children.find(name) != item->children.end() && required<bool>(item, name);
}

bool enabled(const item_ptr& item, const char* name) { return item && required<bool>(item, name); }

const scenestore::parameter_collection* parameters_of(const item_ptr& item) {
    return item ? &item->children : nullptr;
}

}  // namespace

std::vector<material_pass_key> material_pass_keys(const material_switches& m, const rendering::medium* medium,
                                                  const material_builder_settings& settings) {
    using P = rendering_shader_type;
    const auto base = [&] {
        material_shader_key k;
        k.surface = m.surface;
        k.luminance = m.luminance;
        k.alpha_test = m.alpha_test;
        k.transparency = m.transparency;
        k.double_sided = m.double_sided;
        k.uv_animation = m.uv_animation;
        k.texture_features = m.texture_features;
        k.channel_count = m.channel_count;
        k.extra_uvs = m.extra_uvs;
        k.blend_mode = m.blend_mode;
        k.medium = medium;
        k.sample_count = settings.sample_count;
        k.light_map = m.light_map;
        return k;
    };
    std::vector<material_pass_key> keys;
    material_shader_key gbuf = base();
    gbuf.velocity = settings.motion_vectors;
    gbuf.pom = m.pom;
    keys.push_back({P::gbuf, false, gbuf});
    material_shader_key rsm = base();
    rsm.surface = 5;
    rsm.luminance = 0;
    rsm.transparency = 0;
    rsm.extra_uvs = false;
    rsm.blend_mode = 0;
    keys.push_back({P::rsm, false, rsm});
    if (!m.planet) {
        material_shader_key forw = base();
        forw.forward = true;
        keys.push_back({P::forw, true, forw});
        material_shader_key depth;
        depth.surface = 0;
        depth.alpha_test = m.alpha_test;
        depth.double_sided = m.double_sided;
        depth.texture_features = m.texture_features;
        depth.sample_count = 1;
        keys.push_back({P::depth, false, depth});
    }
    if (m.transparency != 0) {
        keys.push_back({P::oit, false, base()});
        material_shader_key vf = base();
        vf.surface = vf.luminance = vf.alpha_test = vf.transparency = vf.uv_animation = 0;
        vf.forward = true;
        vf.light_map = false;
        vf.visibility_function = true;
        keys.push_back({P::vf, false, vf});
        material_shader_key ab = base();
        ab.abuffer_mode = 1;
        keys.push_back({P::ab, false, ab});
        material_shader_key abt = base();
        abt.abuffer_mode = 2;
        keys.push_back({P::abt, false, abt});
    }
    for (material_pass_key& k : keys) k.key.packed = packed_material_shader_key(k.key);
    return keys;
}

namespace {

// The texture coordinate scale of one flip-book tile across, which the
// luminance table carries per material. Without a tile count, or with
// fewer than one tile, the flip-book shows the whole texture: 1.
float per_material_float(const rendering::uv_animation_shader_inputs* uv) {
    if (!uv) return 1.0f;
    const auto& source = uv->animation().tile_x().source();
    if (!source) return 1.0f;
    const int tiles = source->value();
    return tiles >= 1 ? 1.0f / static_cast<float>(tiles) : 1.0f;
}

}  // namespace

material_items sort_material_items(const scenestore::parameter_collection& items) {
    material_items sorted;
    for (const item_ptr& item : items)
        for (const item_kind& kind : item_kinds)
            if (item->name.rfind(kind.prefix, 0) == 0) {
                sorted.*kind.slot = item;
                if (kind.slot == &material_items::glass) sorted.transparency = item;
                break;
            }
    return sorted;
}

quesna_material_builder::quesna_material_builder(graphics::device& device, asset_loader& loader,
                                                 symbol_table& symbols, rendering::texture_asset_loader load,
                                                 const material_builder_settings& settings)
    : device_(device),
      loader_(loader),
      symbols_(symbols),
      load_(std::move(load)),
      shader_services_{&loader, &symbols},
      settings_(settings) {}

void quesna_material_builder::build(const std::vector<std::shared_ptr<scenestore::material>>& materials,
                                    rendering::medium* medium, rendering::scene_material_table& table) {
    for (const auto& m : materials) {
        const material_items items = sort_material_items(m->parameters);
        if (!items.material) continue;
        make_material(m->name, false, items, medium, table);
        make_material(m->name + "_lm", true, items, medium, table);
    }
}

std::shared_ptr<rendering::material> quesna_material_builder::make_material(const std::string& name,
                                                                            bool light_map,
                                                                            const material_items& items,
                                                                            rendering::medium* medium,
                                                                            rendering::scene_material_table& table) {
    using namespace rendering;
    if (const auto existing = cache_.find(name); existing != cache_.end()) return existing->second;

    material_item_parameters item_parameters;
    item_parameters.material = parameters_of(items.material);
    item_parameters.luminance = parameters_of(items.luminance);
    item_parameters.alpha_test = parameters_of(items.alpha_test);
    item_parameters.transparency = parameters_of(items.transparency);
    item_parameters.uv_animation = parameters_of(items.uv_animation);
    item_parameters.texture_blending = parameters_of(items.texture_blending);
    item_parameters.texture_detail = parameters_of(items.texture_detail);
    item_parameters.rgba_blend = parameters_of(items.rgba_blend);
    item_parameters.glass = parameters_of(items.glass);
    item_parameters.portal = parameters_of(items.portal);
    item_parameters.pom = parameters_of(items.pom);
    item_parameters.planet = parameters_of(items.planet);
    const std::shared_ptr<parameter_node> node = build_material_parameter_node(symbols_, item_parameters);

    material_switches s;
    s.light_map = light_map;
    const bool lum = enabled(items.luminance, "enable_luminance");
    if (items.portal && !lum)
        throw exceptions::any_error("Material with zel_portal must also have zel_luminance-property! Material: " +
                                    name);
    s.luminance = items.planet ? 3 : items.portal ? 2 : lum ? 1 : 0;
    s.planet = items.planet != nullptr;
    s.alpha_test = items.alpha_test ? 1 : 0;
    s.transparency = !items.transparency ? 0 : items.glass ? 2 : 1;
    s.double_sided = items.properties && required<bool>(items.properties, "is_double_faced") ? 1 : 0;
    s.surface = optional_bool(items.properties, "is_depth_only_enabled") ? 0 : 1;
    if (optional_bool(items.properties, "is_ssr_depth_only_enabled")) {
        s.surface = 3;
        s.double_sided = 1;
    }
    if (items.planet) s.surface = 4;
    s.uv_animation = items.uv_animation ? 1 : 0;
    const bool texture_blending = enabled(items.texture_blending, "is_texture_blending_enabled");
    const bool texture_detail = enabled(items.texture_detail, "is_texture_detail_enabled");
    s.pom = enabled(items.pom, "is_pom_enabled");
    if (texture_blending)
        s.texture_features = texture_features_blending | (texture_detail ? texture_features_detail : 0);
    else if (texture_detail)
        s.texture_features = texture_features_detail;
    else
        s.texture_features = items.rgba_blend ? 0 : texture_features_standard;
    if (items.rgba_blend) {
        s.channel_count = required<int>(items.rgba_blend, "channel_use_count");
        s.blend_mode = required<int>(items.rgba_blend, "blend_mode");
        s.extra_uvs = optional_bool(items.rgba_blend, "use_texture_projection1");
        s.texture_features |= s.extra_uvs ? texture_features_rgba_blend_extra_uvs : texture_features_rgba_blend;
    }
    if (s.surface == 0 && (s.luminance == 1 || s.luminance == 2 || s.transparency != 0))
        throw exceptions::any_error(
            "If depth only is checked, then remove zel_luminance and zel_transparency! Material: " + name);

    const auto lookup = [&](const item_ptr& item) { return material_texture_lookup(item->children, load_); };
    material_input_objects inputs;
    material_surface_parameters surface_parameters;
    luminance_parameters luminance_record;
    inputs.surface = make_material_surface_shading_inputs(symbols_, *node, lookup(items.material), surface_parameters);
    if (s.luminance == 1 || s.luminance == 2)
        inputs.luminance = make_luminance_shader_inputs(symbols_, *node, lookup(items.luminance), luminance_record);
    if (s.alpha_test == 1)
        inputs.alpha_test = make_alpha_test_shader_inputs(symbols_, *node, lookup(items.alpha_test));
    if (s.transparency == 1)
        inputs.transparency = make_transparency_shader_inputs(symbols_, *node, lookup(items.transparency));
    if (s.uv_animation == 1) inputs.uv_animation = std::make_shared<uv_animation_shader_inputs>(symbols_, node, name);
    table.add_material(surface_parameters, luminance_record, per_material_float(inputs.uv_animation.get()));

    if (s.texture_features & texture_features_blending)
        inputs.texture_blending = make_texture_blending_shader_inputs(symbols_, lookup(items.texture_blending));
    if (s.texture_features & texture_features_detail)
        inputs.texture_detail = make_texture_detail_shader_inputs(symbols_, *node, lookup(items.texture_detail));
    if (s.texture_features & (texture_features_rgba_blend | texture_features_rgba_blend_extra_uvs))
        inputs.rgba_blend = make_rgba_blend_shader_inputs(symbols_, *node, lookup(items.rgba_blend), name);
    if (s.transparency == 2) inputs.glass = make_glass_shader_inputs(symbols_, *node);
    if (s.pom) inputs.pom = make_pom_shader_inputs(symbols_, *node, lookup(items.material));
    if (items.planet) inputs.planet = make_planet_shader_inputs(symbols_, *node, lookup(items.planet));

    material_fields fields;
    const boost::filesystem::path& root = loader_.content_root();
    const std::filesystem::path documents[2] = {
        std::filesystem::path(root.string()) / "shaders/geometry/materials.xml",
        std::filesystem::path(root.string()) / "shaders/geometry/forward_materials.xml"};
    for (const material_pass_key& k : material_pass_keys(s, medium, settings_))
        fields.shaders[static_cast<std::size_t>(k.pass)] = cache_.shader(
            k.key, k.pass, shader_services_, documents[k.forward_document ? 1 : 0], settings_.max_reflection_capturers);

    const auto& gbuf = fields.shaders[static_cast<std::size_t>(rendering_shader_type::gbuf)];
    fields.shader_inputs =
        std::make_shared<material_shader_inputs>(inputs, symbols_, device_, gbuf->constants.members);

    fields.name = name;
    fields.parameters = node;
    fields.double_sided = s.double_sided;
    fields.surface = s.surface;
    fields.alpha_test = s.alpha_test;
    fields.transparency = s.transparency;
    fields.luminance = s.luminance;
    fields.texture_features = s.texture_features;
    if (inputs.transparency) {
        const auto& source = inputs.transparency->transparency().source();
        if (source && source->is_constant()) {
            const float v = source->value(0.0f);
            fields.transparency_zero = !(v < 0.0f || v > 0.0f);
        }
    }
    fields.portal = items.portal != nullptr;
    fields.planet = s.luminance == 3;
    fields.light_map = light_map;
    fields.index = material_count_;
    auto made = std::make_shared<material>(std::move(fields), material_reload_services{&symbols_, load_});
    ++material_count_;

    cache_.set(name, made);
    if (items.tessellation) cache_.tessellation_items[name] = items.tessellation;
    loader_.add_listener(made.get());
    made->set_listener_registration([loader = &loader_, listener = made.get()] { loader->remove_listener(listener); });
    return made;
}

}  // namespace zel::graphics::assets
