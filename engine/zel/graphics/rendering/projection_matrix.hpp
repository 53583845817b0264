#pragma once
// The view-to-clip matrix of a camera or light, built from fourteen
// animatable parameters. It is itself a matrix source, so anything that takes
// a matrix parameter can take it; `update` keeps it current. A projection
// whose inputs are all constant is rebuilt only after one of them changed
// (or after a jitter), and only then are its observers told.
#include <memory>
#include <utility>
#include <vector>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/observable.hpp"

namespace zel::graphics::rendering {

namespace detail {

// Marks the matrix stale when any observed parameter changes its source or
// its constant value.
class projection_matrix_invalidater : public observer<parameter_changed> {
public:
    projection_matrix_invalidater() { subscriptions_.reserve(7); }
    void observe(parameter_base& p) {
        subscriptions_.push_back(std::make_unique<observation<parameter_changed>>(this, &p.changed_observable()));
    }
    void notify(const parameter_changed&) override { valid = false; }

    bool valid = false;

private:
    std::vector<std::unique_ptr<observation<parameter_changed>>> subscriptions_;
};

}  // namespace detail

class projection_matrix : public parameter_source<math::matrix4>,
                          public observable<parameter_constant_value_changed> {
public:
    // Types: 2 off-centre orthographic, 0 orthographic, anything else
    // perspective. Field-of-view type 1 means the angle is horizontal.
    projection_matrix(parameter<int> projection_type, parameter<float> near_clip_distance,
                      parameter<float> far_clip_distance, parameter<float> orthographic_height, parameter<float> left,
                      parameter<float> right, parameter<float> bottom, parameter<float> top,
                      parameter<int> field_of_view_type, parameter<float> field_of_view_angle, parameter<float> pan_x,
                      parameter<float> pan_y, parameter<float> overscan, parameter<math::vector<int, 2>> target_size,
                      bool zero_to_one_depth);
    projection_matrix(const projection_matrix&) = delete;
    projection_matrix& operator=(const projection_matrix&) = delete;
    ~projection_matrix() override;

    // Rebuilds when something is animated or something changed; throws
    // graphics_error "Projection matrix was not invertible" and then keeps
    // the previous matrix, pan-scan matrix and inverse.
    void update(float time) override;
    bool is_constant() const override { return is_constant_value_; }
    observable<parameter_constant_value_changed>* constant_value_changed() override { return this; }
    math::matrix4 value() const override { return matrix_; }
    // The matrix of the last update; the time is not looked at.
    math::matrix4 value(float) override { return matrix_; }

    void add_observer(observer<parameter_constant_value_changed>* o) override { changed_.add_observer(o); }
    void remove_observer(observer<parameter_constant_value_changed>* o) override { changed_.remove_observer(o); }
    void notify(const parameter_constant_value_changed& e) override { changed_.notify(e); }

    const math::matrix4& inverse() const { return inverse_matrix_; }
    const math::matrix4& pan_scan() const { return pan_scan_matrix_; }
    float near_clip_distance_value() const;
    float far_clip_distance_value() const;
    // The angle parameter's current value, without the override.
    float field_of_view_angle_value() const;
    // 1 for the orthographic type; otherwise 1 / tan(angle / 2).
    float projection_scale() const;
    // Maps view-space z (negative in front) to 0 at near and 1 at far.
    math::vector<float, 2> z_normalization_scale_bias() const;

    // Takes effect in projection_scale at once and in the matrix at the next
    // rebuild; marks nothing stale.
    void set_field_of_view_override(float angle);
    // Writes the sub-pixel offsets into elements [0][2] and [1][2] and marks
    // the matrix stale so the next update rebuilds it without them. A
    // jittered matrix without an inverse is not taken: matrix and inverse
    // stay the previous consistent pair.
    void apply_jitter(float x, float y);

private:
    void rebuild(float time);

    parameter<int> projection_type_;
    parameter<float> near_clip_distance_;
    parameter<float> far_clip_distance_;
    parameter<float> orthographic_height_;
    parameter<int> field_of_view_type_;
    parameter<float> field_of_view_angle_;
    parameter<math::vector<int, 2>> target_size_;
    parameter<float> left_;
    parameter<float> right_;
    parameter<float> top_;
    parameter<float> bottom_;
    parameter<float> pan_x_;
    parameter<float> pan_y_;
    parameter<float> overscan_;
    math::matrix4 matrix_ = math::matrix4::identity();
    math::matrix4 inverse_matrix_ = math::matrix4::identity();
    math::matrix4 pan_scan_matrix_ = math::matrix4::identity();
    std::unique_ptr<detail::projection_matrix_invalidater> invalidater_;
    basic_observable<parameter_constant_value_changed> changed_;
    bool is_constant_value_ = false;
    bool field_of_view_override_set_ = false;
    float field_of_view_override_ = 0.0f;
    bool zero_to_one_depth_;
};

// left, right, bottom and top are the constant 0.
std::shared_ptr<projection_matrix> make_camera_projection(
    parameter<int> projection_type, parameter<float> near_clip_distance, parameter<float> far_clip_distance,
    parameter<float> orthographic_height, parameter<int> field_of_view_type, parameter<float> field_of_view_angle,
    parameter<float> pan_x, parameter<float> pan_y, parameter<float> overscan,
    parameter<math::vector<int, 2>> target_size, bool zero_to_one_depth);

// Off-centre orthographic (type 2), as the directional lights use.
std::shared_ptr<projection_matrix> make_orthographic_projection(parameter<float> near_clip_distance,
                                                                parameter<float> far_clip_distance,
                                                                parameter<float> left, parameter<float> right,
                                                                parameter<float> bottom, parameter<float> top,
                                                                bool zero_to_one_depth);

// Perspective with a horizontal angle, as the frustum lights use.
std::shared_ptr<projection_matrix> make_perspective_projection(parameter<float> near_clip_distance,
                                                               parameter<float> far_clip_distance,
                                                               parameter<float> field_of_view_angle,
                                                               parameter<math::vector<int, 2>> target_size,
                                                               bool zero_to_one_depth);

}  // namespace zel::graphics::rendering
