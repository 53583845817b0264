#pragma once
// The scene renderer's material builder. Every scene-store material with a
// material item yields two renderer materials, one of its own name and one
// of the name followed by "_lm" for meshes that carry a light map. A
// material's feature items decide its switches; the switches choose the
// passes it takes part in and one shader key per pass, and the shaders come
// from the builder's cache. Made materials are recorded in the scene's
// material table and listen for changed texture files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/assets/material_builder.hpp"
#include "engine/zel/graphics/assets/material_cache.hpp"
#include "engine/zel/graphics/rendering/texture_parameter.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::assets {

class asset_loader;

// What the builder copies from the renderer's settings when it is made.
struct material_builder_settings {
    std::int32_t sample_count = 1;
    std::int32_t max_reflection_capturers = 12;
    // The workload settings always turn motion vectors on.
    bool motion_vectors = true;
};

// The feature items of one scene-store material, sorted by name prefix;
// null for a kind the material does not have.
struct material_items {
    using item = std::shared_ptr<scenestore::parameter_node>;
    item properties, material, tessellation, luminance, alpha_test, transparency, uv_animation, texture_blending,
        texture_detail, rgba_blend, glass, portal, pom, planet;
};

// Each item goes to the first kind whose prefix begins its name
// ("zel_material_properties" before "zel_material"); a later item of a kind
// replaces the earlier one; items of no kind are ignored. A "zel_glass"
// item counts as transparency as well.
material_items sort_material_items(const scenestore::parameter_collection& items);

// What the builder decides per material before it makes the pass keys.
struct material_switches {
    std::int32_t surface = 1, luminance = 0, alpha_test = 0, transparency = 0, double_sided = 0, uv_animation = 0,
                 texture_features = 0, channel_count = 0, blend_mode = 0;
    bool extra_uvs = false, pom = false, planet = false, light_map = false;
};

// The passes' shader keys of one material, in the order they are made,
// with the document each is generated from.
struct material_pass_key {
    rendering::rendering_shader_type pass;
    bool forward_document;
    material_shader_key key;
};

// G-buffer and reflective shadow map always; forward and depth unless a
// planet; the four transparency passes when transparent. `medium` may be
// null.
std::vector<material_pass_key> material_pass_keys(const material_switches& m, const rendering::medium* medium,
                                                  const material_builder_settings& settings);

class quesna_material_builder final : public material_builder {
public:
    // `load` is the scene build's texture loading; materials keep it to
    // reload their textures. Listeners are added to the loader's list and
    // leave it when their material ends.
    quesna_material_builder(graphics::device& device, asset_loader& loader, symbol_table& symbols,
                            rendering::texture_asset_loader load, const material_builder_settings& settings = {});

    void build(const std::vector<std::shared_ptr<scenestore::material>>& materials, rendering::medium* medium,
               rendering::scene_material_table& table) override;
    material_cache_base& materials() override { return cache_; }

    // A material of the name already made is returned as it is; nothing
    // else happens then.
    std::shared_ptr<rendering::material> make_material(const std::string& name, bool light_map,
                                                       const material_items& items, rendering::medium* medium,
                                                       rendering::scene_material_table& table);

    const material_cache<material_shader_key>& cache() const { return cache_; }
    std::int32_t material_count() const { return material_count_; }

private:
    graphics::device& device_;
    asset_loader& loader_;
    symbol_table& symbols_;
    rendering::texture_asset_loader load_;
    std::int32_t material_count_ = 0;
    material_shader_services shader_services_;
    material_builder_settings settings_;
    material_cache<material_shader_key> cache_;
};

}  // namespace zel::graphics::assets
