#pragma once
// A geometry's tessellation: its tessellation shader records per pass, the
// TESSELLATION constant block (register b4) with its per-frame values, the
// table of displacement views (t22 to t24) and the displacement sampler
// table (s2). A geometry without tessellation (mode 0) gets the
// untessellated form, which holds the records and settings and whose
// per-frame operations do nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/zel/graphics/basic_shader_constant_updater.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/parameter_shader_constant_updater.hpp"
#include "engine/zel/graphics/rendering/tessellation_settings.hpp"
#include "engine/zel/graphics/rendering/tessellation_shader.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/sampler_table_cache.hpp"
#include "engine/zel/graphics/shader_constant_table.hpp"
#include "engine/zel/graphics/shader_constants_binding.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"

namespace zel {
class symbol_table;
}

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

// A geometry's tessellation input, opaque to the transformation shaders.
class tessellation_input;
class view;

namespace detail {

// Keeps the displacement sampler table in step with the displacement mip
// bias: a changed bias takes the cache's table for the new description at
// the next draw; an equal one keeps the table.
class displacement_mip_bias_observer final : public observer<parameter_changed> {
public:
    displacement_mip_bias_observer(sampler_table_cache& cache, const parameter<float>& mip_bias,
                                   const sampler_desc& desc, std::shared_ptr<sampler_table> table);
    displacement_mip_bias_observer(const displacement_mip_bias_observer&) = delete;
    displacement_mip_bias_observer& operator=(const displacement_mip_bias_observer&) = delete;

    void notify(const parameter_changed&) override;
    const std::shared_ptr<sampler_table>& table() const { return table_; }

private:
    sampler_table_cache* cache_;
    parameter<float> mip_bias_;
    sampler_desc desc_;
    std::shared_ptr<sampler_table> table_;
    observation<parameter_changed> observation_;
};

}  // namespace detail

// The float parameters a tessellated geometry reads, in this order.
struct tessellation_parameters {
    parameter<float> target_pixels_per_edge;
    parameter<float> displacement_scale;
    parameter<float> displacement_bias;
    parameter<float> displacement_map_step_threshold;
    parameter<float> displacement_mip_bias;
    parameter<float> hull_displacement_mip_level;
    parameter<float> backface_angle_bound;
    parameter<float> coverage_threshold;
};

class tessellation {
public:
    // The tessellated form: builds the constant layout, the displacement
    // sampler table (with the current mip bias) and the view table. Device
    // and cache errors propagate and release what was built.
    tessellation(symbol_table& symbols, device& device, sampler_table_cache& samplers,
                 std::unique_ptr<tessellation_shader_set> shaders, const tessellation_settings& settings,
                 const parameter<std::shared_ptr<texture>>& displacement_texture, float tessellation_factor_scale,
                 const tessellation_parameters& parameters, const sampler_desc& sampler);
    // The untessellated form.
    tessellation(std::unique_ptr<tessellation_shader_set> shaders, const tessellation_settings& settings);
    virtual ~tessellation();
    tessellation(const tessellation&) = delete;
    tessellation& operator=(const tessellation&) = delete;

    // The transformation shaders' keys: the main record of a pass, and the
    // vertex-only one drawn with displacement in the vertex stage.
    virtual const tessellation_pass_entry* regular_entry(rendering_shader_type type) const;
    virtual const tessellation_pass_entry* displaced_entry(rendering_shader_type type) const;

    // Brings the per-frame values up to the view and time; nothing in mode 0.
    void update(const view& view, float time);
    // This frame's block, when the mode is not 0 and some value can change.
    void write_dynamic_constants(constant_buffer& buffer);
    // The block written once, or rewritten in place in its static buffer;
    // nothing when some value can change.
    void write_static_constants(constant_buffer& buffer);
    // What a tessellated draw binds besides its pipeline (root parameters 3,
    // 4 and 5); nothing when the mode is 0.
    void bind(command_list& list) const;

    std::int32_t mode() const { return settings_.mode; }
    const tessellation_settings& settings() const { return settings_; }
    const tessellation_shader_set* shaders() const { return shaders_.get(); }
    bool has_dynamic_constants() const { return has_dynamic_constants_; }
    const shader_constants_binding* constants() const { return constants_.get(); }
    const resource_table* resources() const { return resources_.get(); }
    const shader_constant_table& binding_list() const { return binding_list_; }
    // Null in the untessellated form.
    const std::shared_ptr<sampler_table>* sampler() const {
        return mip_bias_observer_ ? &mip_bias_observer_->table() : nullptr;
    }

protected:
    // For stand-ins of tests that only answer the pass entries.
    tessellation();

private:
    std::unique_ptr<shader_constants_binding> constants_;
    std::unique_ptr<resource_table> resources_;
    shader_constant_table binding_list_;
    bool has_dynamic_constants_ = true;
    std::unique_ptr<tessellation_shader_set> shaders_;
    parameter<std::shared_ptr<texture>> displacement_texture_;
    std::unique_ptr<detail::displacement_mip_bias_observer> mip_bias_observer_;
    parameter_shader_constant_updater<float> displacement_scale_;
    parameter_shader_constant_updater<float> displacement_bias_;
    parameter_shader_constant_updater<float> displacement_map_step_threshold_;
    parameter_shader_constant_updater<float> hull_displacement_mip_level_;
    parameter<float> target_pixels_per_edge_;
    parameter<float> backface_angle_bound_;
    parameter<float> coverage_threshold_;
    float tessellation_factor_scale_ = 1.0f;
    basic_shader_constant_updater<math::vector<float, 3>> distance_point_;
    basic_shader_constant_updater<float> back_face_bound_;
    basic_shader_constant_updater<float> edges_per_screen_height_;
    parameter_shader_constant_updater<float> target_edge_length_;
    basic_shader_constant_updater<math::matrix4> world_to_view_;
    basic_shader_constant_updater<math::vector<float, 3>> view_to_clip_m11_and_w_scale_bias_;
    tessellation_settings settings_;
};

// The item's material, as far as its tessellation and transformation
// shaders depend on it.
struct item_material_settings {
    std::uint32_t flags = 0;  // bits 1 and 4 select shader variants
    std::int32_t mode = 0;    // 3: a planet
    // Not zero: the item is also drawn by the transparency passes (types
    // 4, 6, 7 and 8).
    std::uint32_t extra_passes = 0;
    bool gbuffer_only = false;
};

}  // namespace zel::graphics::rendering
