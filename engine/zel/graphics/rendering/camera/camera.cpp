#include "engine/zel/graphics/rendering/camera/camera.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/exceptions/context.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/decal.hpp"
#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"

namespace zel::graphics::rendering {

namespace {

// The digits of k in base b mirrored behind the point.
float radical_inverse(int k, int base) {
    float result = 0.0f;
    float digit_value = 1.0f / static_cast<float>(base);
    for (; k > 0; k /= base) {
        result += static_cast<float>(k % base) * digit_value;
        digit_value /= static_cast<float>(base);
    }
    return result;
}

}  // namespace

math::vector<float, 2> jitter_sample_offset(int frame_index, int sample_count) {
    static constexpr float x2[] = {0.25f, -0.25f};
    static constexpr float y2[] = {0.25f, -0.25f};
    static constexpr float x4[] = {-0.125f, 0.375f, -0.375f, 0.125f};
    static constexpr float y4[] = {-0.375f, -0.125f, 0.125f, 0.375f};
    static constexpr float x8[] = {0.0625f, -0.0625f, 0.3125f, -0.1875f, -0.3125f, -0.4375f, 0.1875f, 0.4375f};
    static constexpr float y8[] = {-0.1875f, 0.1875f, 0.0625f, -0.3125f, 0.3125f, -0.0625f, 0.4375f, -0.4375f};
    if (sample_count != 2 && sample_count != 4 && sample_count < 8) return {{0.0f, 0.0f}};
    // The frame counter is never negative; a negative one still picks a
    // sample instead of indexing before the tables.
    const int k = ((frame_index % sample_count) + sample_count) % sample_count;
    switch (sample_count) {
    case 2: return {{x2[k], y2[k]}};
    case 4: return {{x4[k], y4[k]}};
    case 8: return {{x8[k], y8[k]}};
    default: return {{radical_inverse(k, 2) - 0.5f, radical_inverse(k, 3) - 0.5f}};
    }
}

math::matrix4 reversed_depth(const math::matrix4& m) {
    math::matrix4 r = m;
    r[2][2] = m[3][2] - m[2][2];
    r[2][3] = m[3][3] - m[2][3];
    return r;
}

camera::camera(symbol_table& symbols, device& dev, item_node& node, const rendering_options& options,
               item_coordinate_frame& frame, std::shared_ptr<projection_matrix> projection,
               std::shared_ptr<target_size_source> target_size,
               std::unique_ptr<rendering::camera_properties> properties)
    : coordinate_frame_(frame),
      item_node_(node),
      rendering_options_(options),
      projection_(std::move(projection)),
      target_size_source_(std::move(target_size)),
      direct3d_conventions_(dev.feature_level().level() != 0),
      frustum_(direct3d_conventions_),
      m_properties(std::move(properties)) {
    ZEL_GRAPHICS_CHECK(m_properties);
    constants_ = std::make_unique<detail::view_constants>(symbols, dev, *this, projection_);
}

camera::~camera() = default;

void camera::update(const view_update_parameters& parameters) {
    try {
        update_steps(parameters);
    } catch (exceptions::contextual_exception& e) {
        e.add_context(std::make_shared<exceptions::string_context>("zel::graphics::rendering::camera::update()"));
        throw;
    }
}

bool camera::jitter_enabled() const {
    return (rendering_options_.get_switch(feature_switch::temporal_anti_aliasing) &&
            rendering_options_.taa_sample_count > 1) ||
           rendering_options_.get_switch(feature_switch::dlss_a);
}

void camera::apply_jitter(int frame_index) {
    const math::vector<float, 2> offset = jitter_sample_offset(frame_index, rendering_options_.taa_sample_count);
    const float scale = 0.5f * rendering_options_.jitter_scale;
    const math::vector<int, 2> size = target_size_source_->value();
    projection_->apply_jitter(2.0f * offset[0] * scale / static_cast<float>(size[0]),
                              2.0f * offset[1] * scale / static_cast<float>(size[1]));
}

void camera::update_steps(const view_update_parameters& p) {
    // The item's placement, and its decals refreshed by this frame's decal
    // update.
    if (rendering::item* own = item_node_.item()) {
        own->frame_times[0] = p.time;
        own->frame_times[1] = p.time_step;
        for (const auto& d : own->decals)
            if (d) d->active = true;
    }
    coordinate_frame_.update(p.time);

    // Telling the projection only when the size changed.
    target_size_source_->set_value(math::vector<int, 2>{{p.target_width, p.target_height}});

    const bool jitter = jitter_enabled();
    if (jitter) apply_jitter(p.frame_index);
    // The previous frame's build with this frame's jitter.
    previous_view_to_view_clip_ = reversed_depth(projection_->value());
    projection_->update(p.time);

    // Wider than 16:9: keep the horizontal extent a 16:9 target would have.
    // The next rebuild uses it; projection_scale below at once.
    const float angle = projection_->field_of_view_angle_value();
    float override_angle = angle;
    if (p.target_width * 9 > p.target_height * 16)
        override_angle = 2.0f * std::atan(std::tan(angle / 2.0f) *
                                          (static_cast<float>(p.target_width) / static_cast<float>(p.target_height)) *
                                          0.5625f);
    projection_->set_field_of_view_override(override_angle);

    last_world_to_view_ = current_world_to_view_;
    current_view_to_world_ = coordinate_frame_.frame.local_to_world();
    current_world_to_view_ = coordinate_frame_.frame.world_to_local();

    raw_projection_ = projection_->value();
    if (jitter) apply_jitter(p.frame_index);

    projection_scale_ = projection_->projection_scale();
    last_time_ = p.time;

    view_to_view_clip_ = reversed_depth(projection_->value());
    no_jitter_previous_view_to_view_clip_ = no_jitter_view_to_view_clip_;
    no_jitter_view_to_view_clip_ = reversed_depth(raw_projection_);

    near_clip_distance_ = projection_->near_clip_distance_value();
    far_clip_distance_ = projection_->far_clip_distance_value();

    view_clip_to_view_ =
        math::inverse_or_raise(view_to_view_clip_, "m_view_to_view_clip_matrix in camera.cpp can't be inversed");
    no_jitter_view_clip_to_view_ = math::inverse_or_raise(
        no_jitter_view_to_view_clip_, "m_no_jitter_view_to_view_clip_matrix in camera.cpp can't be inversed");

    const math::matrix4& w = current_world_to_view_;
    const math::matrix4& w_previous = last_world_to_view_;
    world_to_view_clip_ = math::multiply(view_to_view_clip_, w);
    previous_world_to_view_clip_ = math::multiply(previous_view_to_view_clip_, w_previous);
    no_jitter_world_to_view_clip_ = math::multiply(no_jitter_view_to_view_clip_, w);
    no_jitter_previous_world_to_view_clip_ = math::multiply(no_jitter_previous_view_to_view_clip_, w_previous);
    previous_world_to_view_ = w_previous;

    // With reversed depth, clip depth 0 is the far plane.
    clip_plane_box_ = math::clip_plane_box(view_clip_to_view_, direct3d_conventions_);

    world_to_view_ = w;
    view_to_world_ = current_view_to_world_;

    update_target_matrices();

    frustum_.local_to_clip = view_to_view_clip_;
    frustum_.set_local_to_reference(view_to_world_);
    frustum_.update_planes();

    m_properties->update(p.time, std::abs(near_clip_distance_), std::abs(far_clip_distance_));
}

void camera::update_target_matrices() {
    const math::vector<int, 2> size = target_size_source_->value();
    const float w = static_cast<float>(size[0]);
    const float h = static_cast<float>(size[1]);
    if (direct3d_conventions_) {
        // Pixel (x, y) is clip (2x/w − 1, 1 − 2y/h).
        const math::matrix4 pixels_to_clip = math::product(
            {math::translation_matrix(-1.0f, 1.0f, 0.0f), math::diagonal_matrix(2.0f / w, -2.0f / h, 1.0f, 1.0f)});
        target_to_view_ = math::multiply(view_clip_to_view_, pixels_to_clip);
        no_jitter_target_to_view_ = math::multiply(no_jitter_view_clip_to_view_, pixels_to_clip);
        world_to_target_ =
            math::product({math::diagonal_matrix(w, h, 1.0f, 1.0f), math::diagonal_matrix(0.5f, -0.5f, 1.0f, 1.0f),
                           math::translation_matrix(1.0f, -1.0f, 0.0f), view_to_view_clip_, world_to_view_});
    } else {
        // Pixel centres at half-integers, y up, target depth 0..1.
        target_to_view_ = math::product({view_clip_to_view_, math::translation_matrix(-1.0f, -1.0f, -1.0f),
                                         math::diagonal_matrix(2.0f / w, 2.0f / h, 2.0f, 1.0f),
                                         math::translation_matrix(0.5f, 0.5f, 0.0f)});
        world_to_target_ =
            math::product({math::translation_matrix(-0.5f, -0.5f, 0.0f), math::diagonal_matrix(w, h, 1.0f, 1.0f),
                           math::diagonal_matrix(0.5f, 0.5f, 0.5f, 1.0f), math::translation_matrix(1.0f, 1.0f, 1.0f),
                           view_to_view_clip_, world_to_view_});
    }
}

const shader_constant_table& camera::view_constant_table() const { return constants_->constants(); }

void camera::bind_graphics_constants(command_list& list, std::int32_t root_parameter_index) {
    list.set_graphics_constant_buffer(root_parameter_index, constants_->binding().gpu_addresses());
}

void camera::bind_compute_constants(command_list& list, std::int32_t root_parameter_index) {
    list.set_compute_constant_buffer(root_parameter_index, constants_->binding().gpu_addresses());
}

void camera::constants_address(std::uint64_t& address, std::int32_t gpu_node_index) const {
    address = constants_->binding().gpu_addresses().afr_data(static_cast<std::size_t>(gpu_node_index));
}

std::uint64_t camera::current_constants_address() const { return constants_->binding().gpu_addresses().afr_data(); }

rendering::coordinate_frame* camera::coordinate_frame() const { return &coordinate_frame_.frame; }

float camera::z_normalization_near() const {
    if (!m_properties->is_incident_radiance_texture_clipped_to_camera())
        return -current_value(m_properties->incident_radiance_texture_near_z());
    return near_clip_distance_;
}

float camera::z_normalization_far() const {
    if (!m_properties->is_incident_radiance_texture_clipped_to_camera())
        return -current_value(m_properties->incident_radiance_texture_far_z());
    return far_clip_distance_;
}

math::vector<float, 2> camera::view_z_normalization_scale_bias() const {
    const float n = z_normalization_near(), f = z_normalization_far();
    return {{-1.0f / (n - f), n / (n - f)}};
}

math::vector<float, 2> camera::target_size() const {
    const math::vector<int, 2> size = target_size_source_->value();
    return {{static_cast<float>(size[0]), static_cast<float>(size[1])}};
}

std::shared_ptr<parameter_node> camera::find_parameter(symbol name) const {
    return item_node_.find_inherited_parameter(name);
}

void camera::write_constants(constant_buffer& buffer) { constants_->write(buffer); }

}  // namespace zel::graphics::rendering
