#pragma once
// The scene camera: the view the renderer draws the scene from. It follows
// its item's coordinate frame, owns its projection, its camera properties,
// a culling frustum and its view-constant block, and once per frame
// recomputes three families of matrices: the jittered ones (sub-pixel
// offsets for temporal anti-aliasing and DLSS), the unjittered ones
// (no_jitter_*) and those of the previous frame, which motion vectors and
// temporal reprojection need.
//
// Its projections use reversed depth: the near plane lands at depth 1 and
// the far plane at 0.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/rendering/camera/camera_properties.hpp"
#include "engine/zel/graphics/rendering/projection_matrix.hpp"
#include "engine/zel/graphics/rendering/view.hpp"
#include "engine/zel/graphics/rendering/view_constants.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/math/volume_frustum.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class item_coordinate_frame;
class item_node;
class rendering_options;

// The sub-pixel offset, in pixels, of frame `frame_index` for a jitter
// sample count: fixed patterns of 2, 4 and 8 samples, the Halton sequence
// (bases 2 and 3, centred) from 9 samples on, none for any other count.
math::vector<float, 2> jitter_sample_offset(int frame_index, int sample_count);

// Reversed depth: the depth terms of row 2 become those of row 3 minus row
// 2, so that after the divide the near plane lands at 1 and the far plane at
// 0. For a perspective matrix (row 3 = (0, 0, −1, 0)) that is [2][2] =
// −M[2][2] − 1 and [2][3] = −M[2][3]; an orthographic one (row 3 = (0, 0, 0,
// 1)) keeps its w of 1, so its depth stays in 0..1 instead of being offset by
// the view depth.
math::matrix4 reversed_depth(const math::matrix4& m);

class camera final : public view {
public:
    using target_size_source = basic_parameter_source<math::vector<int, 2>>;

    // Fails the check "m_properties" (graphics_error) when `properties` is
    // null. The projection is shared with the view-constant block, which
    // keeps it alive.
    camera(symbol_table& symbols, device& dev, item_node& node, const rendering_options& options,
           item_coordinate_frame& frame, std::shared_ptr<projection_matrix> projection,
           std::shared_ptr<target_size_source> target_size,
           std::unique_ptr<rendering::camera_properties> properties);
    ~camera() override;
    camera(const camera&) = delete;
    camera& operator=(const camera&) = delete;

    // Any contextual error of the steps gets the context
    // "zel::graphics::rendering::camera::update()".
    void update(const view_update_parameters& parameters) override;

    const shader_constant_table& view_constant_table() const override;
    void bind_graphics_constants(command_list& list, std::int32_t root_parameter_index) override;
    void bind_compute_constants(command_list& list, std::int32_t root_parameter_index) override;
    void constants_address(std::uint64_t& address, std::int32_t gpu_node_index) const override;
    std::uint64_t current_constants_address() const override;

    rendering::coordinate_frame* coordinate_frame() const override;

    math::matrix4 view_to_view_clip_matrix() const override { return view_to_view_clip_; }
    const math::matrix4& view_clip_to_view_matrix() const override { return view_clip_to_view_; }
    float near_clip_distance() const override { return near_clip_distance_; }
    float far_clip_distance() const override { return far_clip_distance_; }
    // The incident radiance texture's range when the properties do not clip
    // it to the camera, else the clip distances.
    float z_normalization_near() const override;
    float z_normalization_far() const override;
    math::vector<float, 2> view_z_normalization_scale_bias() const override;
    std::array<float, 6> clip_plane_box() const override { return clip_plane_box_; }
    float projection_scale() const override { return projection_scale_; }
    math::volume_frustum frustum() const override { return frustum_; }

    const math::matrix4& world_to_view_matrix() const override { return world_to_view_; }
    const math::matrix4& previous_world_to_view_matrix() const override { return previous_world_to_view_; }
    const math::matrix4& view_to_world_matrix() const override { return view_to_world_; }
    const math::matrix4& world_to_view_clip_matrix() const override { return world_to_view_clip_; }
    const math::matrix4& previous_world_to_view_clip_matrix() const override { return previous_world_to_view_clip_; }
    const math::matrix4& no_jitter_target_to_view_matrix() const override { return no_jitter_target_to_view_; }
    const math::matrix4& no_jitter_view_to_view_clip_matrix() const override { return no_jitter_view_to_view_clip_; }
    const math::matrix4& no_jitter_world_to_view_clip_matrix() const override {
        return no_jitter_world_to_view_clip_;
    }
    const math::matrix4& no_jitter_previous_world_to_view_clip_matrix() const override {
        return no_jitter_previous_world_to_view_clip_;
    }
    const math::matrix4& pan_scan_matrix() const override { return projection_->pan_scan(); }
    const math::matrix4& target_to_view_matrix() const override { return target_to_view_; }
    const math::matrix4& world_to_target_matrix() const override { return world_to_target_; }
    math::vector<float, 2> target_size() const override;

    const rendering::camera_properties* camera_properties() const override { return m_properties.get(); }
    std::shared_ptr<parameter_node> find_parameter(symbol name) const override;
    void write_constants(constant_buffer& buffer) override;

    // The jittered projection before reversal, and the one of the previous
    // frame (reversed) with this frame's jitter.
    const math::matrix4& raw_projection() const { return raw_projection_; }
    const math::matrix4& previous_view_to_view_clip_matrix() const { return previous_view_to_view_clip_; }
    const std::shared_ptr<projection_matrix>& projection() const { return projection_; }
    float last_time() const { return last_time_; }
    bool direct3d_conventions() const { return direct3d_conventions_; }

private:
    bool jitter_enabled() const;
    void apply_jitter(int frame_index);
    void update_steps(const view_update_parameters& p);
    void update_target_matrices();

    item_coordinate_frame& coordinate_frame_;
    item_node& item_node_;
    const rendering_options& rendering_options_;
    std::shared_ptr<projection_matrix> projection_;
    std::shared_ptr<target_size_source> target_size_source_;
    float last_time_ = 0.0f;
    math::matrix4 view_clip_to_view_ = math::matrix4::identity();
    math::matrix4 view_to_view_clip_ = math::matrix4::identity();
    math::matrix4 previous_view_to_view_clip_ = math::matrix4::identity();
    math::matrix4 no_jitter_view_clip_to_view_ = math::matrix4::identity();
    math::matrix4 no_jitter_view_to_view_clip_ = math::matrix4::identity();
    math::matrix4 no_jitter_previous_view_to_view_clip_ = math::matrix4::identity();
    math::matrix4 raw_projection_ = math::matrix4::identity();
    std::array<float, 6> clip_plane_box_{};
    float near_clip_distance_ = 0.0f;
    float far_clip_distance_ = 0.0f;
    float projection_scale_ = 1.0f;
    bool direct3d_conventions_;
    math::volume_frustum frustum_;
    math::matrix4 world_to_view_ = math::matrix4::identity();
    math::matrix4 world_to_view_clip_ = math::matrix4::identity();
    math::matrix4 previous_world_to_view_clip_ = math::matrix4::identity();
    math::matrix4 no_jitter_world_to_view_clip_ = math::matrix4::identity();
    math::matrix4 no_jitter_previous_world_to_view_clip_ = math::matrix4::identity();
    math::matrix4 no_jitter_target_to_view_ = math::matrix4::identity();
    math::matrix4 target_to_view_ = math::matrix4::identity();
    math::matrix4 world_to_target_ = math::matrix4::identity();
    math::matrix4 view_to_world_ = math::matrix4::identity();
    math::matrix4 previous_world_to_view_ = math::matrix4::identity();
    math::matrix4 current_view_to_world_ = math::matrix4::identity();
    math::matrix4 current_world_to_view_ = math::matrix4::identity();
    math::matrix4 last_world_to_view_ = math::matrix4::identity();
    // Released before the frustum, the target size and the projection.
    std::unique_ptr<rendering::camera_properties> m_properties;
    std::unique_ptr<detail::view_constants> constants_;
};

}  // namespace zel::graphics::rendering
