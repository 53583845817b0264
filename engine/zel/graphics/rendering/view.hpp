#pragma once
// The point of view a scene is rendered from. Passes ask it for matrices,
// clip distances, the target size, the culling frustum and the per-view
// constant block; the renderer calls update once per frame before anything
// else, and matrix references stay valid until the next update.
//
// Conventions: matrices are row by row with column-vector points; view space
// looks along -z with x right and y up; target space is render-target
// pixels, y downwards.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/rendering/view_update_parameters.hpp"
#include "engine/zel/graphics/shader_constant_table.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/math/volume_frustum.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {
class command_list;
class constant_buffer;
class parameter_node;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

class coordinate_frame;
class camera_properties;

class view {
public:
    virtual ~view() = default;

    virtual void update(const view_update_parameters& parameters) = 0;

    // The (symbol, updater) table of the view's constant block, so other
    // writers can look view constants up by name.
    virtual const shader_constant_table& view_constant_table() const = 0;
    // Bind the constant section written this frame at the root parameter.
    virtual void bind_graphics_constants(command_list& list, std::int32_t root_parameter_index) = 0;
    virtual void bind_compute_constants(command_list& list, std::int32_t root_parameter_index) = 0;
    virtual void constants_address(std::uint64_t& address, std::int32_t gpu_node_index) const = 0;
    virtual std::uint64_t current_constants_address() const = 0;

    // The frame that places the view, or null.
    virtual rendering::coordinate_frame* coordinate_frame() const = 0;

    virtual math::matrix4 view_to_view_clip_matrix() const = 0;
    virtual const math::matrix4& view_clip_to_view_matrix() const = 0;
    virtual float near_clip_distance() const = 0;
    virtual float far_clip_distance() const = 0;
    // The range over which view depth is normalised to 0..1, and the scale
    // and bias that do it.
    virtual float z_normalization_near() const = 0;
    virtual float z_normalization_far() const = 0;
    virtual math::vector<float, 2> view_z_normalization_scale_bias() const = 0;
    // Centre and half extents of a view-space box around one clip plane.
    virtual std::array<float, 6> clip_plane_box() const = 0;
    virtual float projection_scale() const = 0;
    virtual math::volume_frustum frustum() const = 0;

    virtual const math::matrix4& world_to_view_matrix() const = 0;
    virtual const math::matrix4& previous_world_to_view_matrix() const = 0;
    virtual const math::matrix4& view_to_world_matrix() const = 0;
    virtual const math::matrix4& world_to_view_clip_matrix() const = 0;
    virtual const math::matrix4& previous_world_to_view_clip_matrix() const = 0;
    virtual const math::matrix4& no_jitter_target_to_view_matrix() const = 0;
    virtual const math::matrix4& no_jitter_view_to_view_clip_matrix() const = 0;
    virtual const math::matrix4& no_jitter_world_to_view_clip_matrix() const = 0;
    virtual const math::matrix4& no_jitter_previous_world_to_view_clip_matrix() const = 0;
    virtual const math::matrix4& pan_scan_matrix() const = 0;
    virtual const math::matrix4& target_to_view_matrix() const = 0;
    virtual const math::matrix4& world_to_target_matrix() const = 0;
    // Render-target size in pixels.
    virtual math::vector<float, 2> target_size() const = 0;

    // Null for views without camera properties.
    virtual const rendering::camera_properties* camera_properties() const = 0;
    // The parameter of the view's item or of its nearest ancestor that has
    // it; empty when none has.
    virtual std::shared_ptr<parameter_node> find_parameter(symbol name) const = 0;
    // Writes the view's constant block for this frame into the buffer.
    virtual void write_constants(constant_buffer& buffer) = 0;
};

}  // namespace zel::graphics::rendering
