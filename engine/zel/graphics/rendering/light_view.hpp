#pragma once
// The view a shadow-casting light is rendered from into its shadow maps.
// One light view serves every shadow cascade of its light: it keeps one set
// of matrices and one view-constant block per cascade, and the current
// cascade selects which one every view operation answers for. The light
// supplies its coordinate frame, its per-cascade projections and its culling
// volume; the light view turns them into what passes and shaders read from
// any view.
//
// A light view has no jitter and no history: previous-frame and no-jitter
// matrices are the current ones. Its clip distances are always 0 and 1
// (depth normalisation follows the cascade's projection). `update` and
// `write_constants` visit every cascade and leave the current one at 0.
//
// No lock guards the current cascade: a task that selects a cascade and
// then reads matrices or binds constants must be the only user until done.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/rendering/view.hpp"
#include "engine/zel/graphics/rendering/view_constants.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/math/volume_frustum.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class light;
class projection_matrix;

class light_view final : public view {
public:
    // Made by the light in its constructor, with itself: reads the light's
    // "csm_cascade_count" once, and its projection of every cascade. The
    // clip-space convention is Direct3D's (depth 0 to 1, target y down)
    // when the device reports a feature level.
    //
    // Throws graphics_error when the count is below 1 or the light has no
    // projection for a cascade: such a view would have nothing to answer
    // with.
    light_view(symbol_table& symbols, device& dev, const light& owner, std::shared_ptr<math::volume_frustum> volume);
    // The same with the clip-space convention given.
    light_view(symbol_table& symbols, device& dev, const light& owner, std::shared_ptr<math::volume_frustum> volume,
               bool direct3d_convention);
    ~light_view() override;
    light_view(const light_view&) = delete;
    light_view& operator=(const light_view&) = delete;

    std::int32_t get_cascades_count() const { return cascade_count_; }
    // Throws graphics_error for a cascade outside 0 to count − 1.
    void set_current_cascade(std::int32_t cascade);
    std::int32_t current_cascade() const { return current_cascade_; }
    bool direct3d_convention() const { return direct3d_convention_; }
    const std::shared_ptr<math::volume_frustum>& volume() const { return volume_; }

    // Takes the target size in pixels (the shadow map's); the time is not
    // used. Recomputes the matrices and near-plane box of every cascade.
    void update(const view_update_parameters& parameters) override;

    const shader_constant_table& view_constant_table() const override;
    void bind_graphics_constants(command_list& list, std::int32_t root_parameter_index) override;
    void bind_compute_constants(command_list& list, std::int32_t root_parameter_index) override;
    // The current cascade's block on the node.
    void constants_address(std::uint64_t& address, std::int32_t gpu_node_index) const override;
    std::uint64_t current_constants_address() const override;

    rendering::coordinate_frame* coordinate_frame() const override;

    math::matrix4 view_to_view_clip_matrix() const override;
    const math::matrix4& view_clip_to_view_matrix() const override;
    float near_clip_distance() const override { return near_z_; }
    float far_clip_distance() const override { return far_z_; }
    float z_normalization_near() const override { return near_z_; }
    float z_normalization_far() const override { return far_z_; }
    math::vector<float, 2> view_z_normalization_scale_bias() const override;
    std::array<float, 6> clip_plane_box() const override;
    // Not provided for lights: throws graphics_error "todo".
    float projection_scale() const override;
    math::volume_frustum frustum() const override;

    const math::matrix4& world_to_view_matrix() const override;
    const math::matrix4& previous_world_to_view_matrix() const override { return world_to_view_matrix(); }
    const math::matrix4& view_to_world_matrix() const override;
    const math::matrix4& world_to_view_clip_matrix() const override;
    const math::matrix4& previous_world_to_view_clip_matrix() const override { return world_to_view_clip_matrix(); }
    const math::matrix4& no_jitter_target_to_view_matrix() const override { return target_to_view_matrix(); }
    // The cascade's projection as the last update saw it.
    const math::matrix4& no_jitter_view_to_view_clip_matrix() const override;
    const math::matrix4& no_jitter_world_to_view_clip_matrix() const override { return world_to_view_clip_matrix(); }
    const math::matrix4& no_jitter_previous_world_to_view_clip_matrix() const override {
        return world_to_view_clip_matrix();
    }
    // The identity.
    const math::matrix4& pan_scan_matrix() const override { return reference_; }
    const math::matrix4& target_to_view_matrix() const override;
    const math::matrix4& world_to_target_matrix() const override;
    math::vector<float, 2> target_size() const override { return target_size_; }

    const rendering::camera_properties* camera_properties() const override { return nullptr; }
    std::shared_ptr<parameter_node> find_parameter(symbol) const override { return nullptr; }
    // Writes the block of every cascade, in cascade order, each while that
    // cascade is the current one.
    void write_constants(constant_buffer& buffer) override;

private:
    struct cascade {
        std::shared_ptr<projection_matrix> projection;
        std::unique_ptr<detail::view_constants> constants;
        std::array<float, 6> near_plane_box{};
        math::matrix4 view_to_view_clip;
        math::matrix4 world_to_view_clip;
        math::matrix4 target_to_view;
        math::matrix4 world_to_target;
    };
    const cascade& current() const { return cascades_[static_cast<std::size_t>(current_cascade_)]; }

    const light* light_;
    std::shared_ptr<math::volume_frustum> volume_;
    math::vector<float, 2> target_size_{};
    math::matrix4 reference_ = math::matrix4::identity();
    float near_z_ = 0.0f;
    float far_z_ = 1.0f;
    std::int32_t current_cascade_ = 0;
    std::int32_t cascade_count_ = 0;
    bool direct3d_convention_;
    std::vector<cascade> cascades_;
};

}  // namespace zel::graphics::rendering
