#pragma once
// A view whose state a test sets directly, for code that reads views
// (constant blocks, tessellation): every matrix is distinct, so a value
// taken from the wrong one shows.
#include <array>
#include <memory>

#include "engine/zel/graphics/rendering/tests/test_transformation.hpp"
#include "engine/zel/graphics/rendering/view.hpp"
#include "engine/zel/graphics/shader_constant_table.hpp"
#include "engine/zel/math/volume_frustum.hpp"

namespace zel::graphics::rendering::testing {

inline math::matrix4 diagonal(float a, float b, float c, float d) {
    math::matrix4 m;
    m[0][0] = a;
    m[1][1] = b;
    m[2][2] = c;
    m[3][3] = d;
    return m;
}

// A symmetric reversed-depth perspective with x scale s, y scale t.
inline math::matrix4 perspective(float s, float t, float n, float f) {
    math::matrix4 p;
    p[0][0] = s;
    p[1][1] = t;
    p[2][2] = n / (f - n);
    p[2][3] = n * f / (f - n);
    p[3][2] = -1.0f;
    return p;
}

// A view whose state the test sets directly; every matrix is distinct so a
// constant written from the wrong one shows.
class test_view final : public view {
public:
    void update(const view_update_parameters&) override {}
    const shader_constant_table& view_constant_table() const override { return table; }
    void bind_graphics_constants(command_list&, std::int32_t) override {}
    void bind_compute_constants(command_list&, std::int32_t) override {}
    void constants_address(std::uint64_t& address, std::int32_t) const override { address = 0; }
    std::uint64_t current_constants_address() const override { return 0; }
    rendering::coordinate_frame* coordinate_frame() const override { return frame; }
    math::matrix4 view_to_view_clip_matrix() const override { return projection; }
    const math::matrix4& view_clip_to_view_matrix() const override { return m[0]; }
    float near_clip_distance() const override { return n; }
    float far_clip_distance() const override { return f; }
    float z_normalization_near() const override { return n; }
    float z_normalization_far() const override { return f; }
    math::vector<float, 2> view_z_normalization_scale_bias() const override { return {{0.25f, 0.75f}}; }
    std::array<float, 6> clip_plane_box() const override { return {}; }
    float projection_scale() const override { return 1.0f; }
    math::volume_frustum frustum() const override { return math::volume_frustum(true); }
    const math::matrix4& world_to_view_matrix() const override { return m[1]; }
    const math::matrix4& previous_world_to_view_matrix() const override { return previous_world_to_view; }
    const math::matrix4& view_to_world_matrix() const override { return view_to_world; }
    const math::matrix4& world_to_view_clip_matrix() const override { return m[2]; }
    const math::matrix4& previous_world_to_view_clip_matrix() const override { return m[3]; }
    const math::matrix4& no_jitter_target_to_view_matrix() const override { return m[4]; }
    const math::matrix4& no_jitter_view_to_view_clip_matrix() const override { return m[5]; }
    const math::matrix4& no_jitter_world_to_view_clip_matrix() const override { return m[6]; }
    const math::matrix4& no_jitter_previous_world_to_view_clip_matrix() const override { return m[7]; }
    const math::matrix4& pan_scan_matrix() const override { return m[8]; }
    const math::matrix4& target_to_view_matrix() const override { return target_to_view; }
    const math::matrix4& world_to_target_matrix() const override { return m[9]; }
    math::vector<float, 2> target_size() const override { return {{width, height}}; }
    const rendering::camera_properties* camera_properties() const override { return nullptr; }
    std::shared_ptr<parameter_node> find_parameter(symbol) const override { return {}; }
    void write_constants(constant_buffer&) override {}

    test_view() {
        for (int i = 0; i < 10; ++i) m[i] = diagonal(i + 1.0f, i + 2.0f, i + 3.0f, i + 4.0f);
    }

    rendering::coordinate_frame* frame = nullptr;
    float n = 0.5f, f = 100.0f, width = 1920.0f, height = 1080.0f;
    math::matrix4 projection = perspective(1.5f, 2.0f, 0.5f, 100.0f);
    math::matrix4 previous_world_to_view = translation(-1.0f, -2.0f, -3.0f);
    math::matrix4 view_to_world = translation(4.0f, 5.0f, 6.0f);
    math::matrix4 target_to_view = diagonal(2.0f, 4.0f, 1.0f, 1.0f);
    math::matrix4 m[10];
    shader_constant_table table;
};

}  // namespace zel::graphics::rendering::testing
