#pragma once
// Turns a geometry's material and tessellation settings into its
// tessellation object: per material pass a main record (hull and domain
// stages when tessellated) and a vertex-only record, composed from the
// tessellation shader assets and shared through a run-wide cache, plus the
// tessellation parameters and the displacement sampler. Used on the
// scene-building thread only; the cache is not locked.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/graphics/rendering/tessellation.hpp"

namespace zel::graphics::assets {
class asset_loader;
}

namespace zel::graphics::rendering {

struct tessellation_shader_key {
    const material_shader* shader = nullptr;  // by identity
    std::uint32_t quad_patches = 0;
    std::int32_t mode = 0;
    std::uint32_t vertex_only = 0;
    std::uint32_t double_sided = 0;
    // double_sided << 5 | vertex_only << 3 | mode << 1 | quad flag
    std::uint32_t packed = 0;

    // By packed, then by the shader's address.
    friend bool operator<(const tessellation_shader_key& a, const tessellation_shader_key& b) {
        if (a.packed != b.packed) return a.packed < b.packed;
        return std::less<const material_shader*>()(a.shader, b.shader);
    }
};

// Owned by the renderer for the whole run.
using tessellation_shader_cache = std::map<tessellation_shader_key, std::shared_ptr<tessellation_shader>>;

// What the generator takes from the rendering options and the platform.
struct tessellation_generator_options {
    // 0 bilinear, 1 trilinear, 2 anisotropic.
    std::int32_t texture_filtering = 1;
    std::int32_t max_anisotropy = 2;
    float tessellation_factor_scale = 1.0f;
    float max_tessellation_factor = 32.0f;
    bool motion_vectors = false;
    // HLSL assets and type names, else GLSL.
    bool hlsl = true;

    // Filtering and anisotropy from the options, the rest at its defaults.
    static tessellation_generator_options from(const rendering_options& options);
};

class tessellation_shader_generator {
public:
    // Every reference outlives the generator.
    tessellation_shader_generator(assets::asset_loader& assets, symbol_table& symbols, device& device,
                                  sampler_table_cache& samplers, tessellation_generator_options options,
                                  tessellation_shader_cache& cache);

    // A missing required tessellation parameter throws parameter_not_found
    // for its name; the records made before stay cached. A missing shader
    // asset fails in the asset loader.
    std::shared_ptr<tessellation> make_tessellation(const std::shared_ptr<material>& material,
                                                    const tessellation_settings& settings);

    std::shared_ptr<tessellation_shader> make_tessellated_shader(const material& material,
                                                                 const material_shader& shader,
                                                                 const tessellation_settings& settings,
                                                                 bool double_sided, bool motion_vectors,
                                                                 const std::string& name);
    std::shared_ptr<tessellation_shader> make_untessellated_shader(const material& material,
                                                                   const material_shader& shader,
                                                                   const tessellation_settings& settings,
                                                                   const std::string& name);

    // The displacement sampler for a texture filtering mode.
    sampler_desc displacement_sampler() const;

private:
    std::string asset_text(const char* name) const;

    assets::asset_loader* assets_;
    symbol_table* symbols_;
    device* device_;
    sampler_table_cache* samplers_;
    tessellation_generator_options options_;
    tessellation_shader_cache* cache_;
};

// The registers of the tessellation stages: DISPLACEMENT t22,
// DISPLACEMENT1 t23, ASHWALKER_DISPLACEMENT t24, sampler DISPLACEMENT s2,
// VIEW b1, TESSELLATION b4.
std::string tessellation_register_defines();

}  // namespace zel::graphics::rendering
