#include "engine/zel/graphics/rendering/rendering_caches.hpp"

#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/rendering_object_factory.hpp"
#include "engine/zel/graphics/rendering/tessellation.hpp"

namespace zel::graphics::rendering {
namespace {

std::string cache_name(rendering_shader_type type) {
    switch (type) {
        case rendering_shader_type::depth: return "depth_";
        case rendering_shader_type::gbuf: return "gbuf_";
        case rendering_shader_type::oit: return "oit_";
        case rendering_shader_type::forw: return "forw_";
        case rendering_shader_type::vf: return "vf_";
        case rendering_shader_type::ab: return "ab_";
        case rendering_shader_type::abt: return "abt_";
        case rendering_shader_type::rsm: return "rsm_";
    }
    throw graphics_error(check_source_path(__FILE__).c_str(), __LINE__, __PRETTY_FUNCTION__, "-",
                         "Unknown rendering shader type.");
}

auto ordered_fields(const transformation_shader_key& k) {
    return std::make_tuple(static_cast<std::int32_t>(k.type), reinterpret_cast<std::uintptr_t>(k.pass_entry),
                           reinterpret_cast<std::uintptr_t>(k.transformer), std::uint8_t{k.vertex_displacement},
                           std::uint8_t{k.material_flag_1}, std::uint8_t{k.material_flag_4}, std::uint8_t{k.item_flag},
                           std::uint8_t{k.variant_n8}, std::uint8_t{k.variant_n10}, std::uint8_t{k.planet},
                           std::uint8_t{k.reserved});
}

}  // namespace

bool transformation_shader_key_less::operator()(const transformation_shader_key& a,
                                                const transformation_shader_key& b) const {
    return ordered_fields(a) < ordered_fields(b);
}

std::string transformation_shader_name(const transformation_shader_key& key) {
    std::string name = cache_name(key.type);
    if (key.transformer) name += key.transformer->name();
    if (key.pass_entry) name += key.pass_entry->name();
    if (key.variant_n8)
        name += "_n8";
    else if (key.variant_n10)
        name += "_n10";
    if (key.vertex_displacement) name += "_vsdisp";
    if (key.planet) name += "_planet";
    if (key.item_flag) name += "_item";
    return name;
}

rendering_caches::rendering_caches(graphics::device& device, symbol_table& symbols, rendering_object_factory& factory)
    : factory_(&factory),
      shaders_(std::make_unique<shader_cache>(
          shader_cache{&symbols, &device, device.resource_factory().standard_states(), nullptr, {}})),
      static_transformer_(factory.make_static_transformer(symbols, device.feature_level())),
      skinning_transformer_(factory.make_skinning_transformer(symbols, device.feature_level())),
      instances_(std::make_unique<transformer_instance_cache>()) {
    instances_->device = &device;
    shaders_->instances = instances_.get();
}

rendering_caches::~rendering_caches() {
    shaders_.reset();
    static_transformer_.reset();
    skinning_transformer_.reset();
}

std::shared_ptr<transformation_shader> rendering_caches::get_transformation_shader(
    const transformation_shader_key& key) {
    auto& cache = shaders_->shaders;
    if (auto at = cache.lower_bound(key); at != cache.end() && !cache.key_comp()(key, at->first)) return at->second;

    transformation_shader_arguments arguments;
    arguments.name = transformation_shader_name(key);  // an unknown type throws here, before anything is made
    arguments.symbols = shaders_->symbols;
    arguments.instances = shaders_->instances;
    arguments.pass_entry = key.pass_entry;
    arguments.transformer_fragment = key.transformer ? &key.transformer->fragment() : nullptr;
    arguments.type = key.type;
    arguments.vertex_displacement = key.vertex_displacement;
    arguments.material_flag_1 = key.material_flag_1;
    arguments.material_flag_4 = key.material_flag_4;
    arguments.item_flag = key.item_flag;
    arguments.variant_n8 = key.variant_n8;
    arguments.variant_n10 = key.variant_n10;
    arguments.planet = key.planet;
    arguments.reserved = key.reserved;
    arguments.skinned_gbuffer = key.skinned_gbuffer;
    arguments.device_flag = !shaders_->device->feature_level().at_least_level_11_0();
    std::shared_ptr<transformation_shader> shader = factory_->make_transformation_shader(arguments);

    // The creation may have added entries; an equal key that appeared
    // meanwhile takes the new shader.
    cache.insert_or_assign(key, shader);
    return shader;
}

}  // namespace zel::graphics::rendering
