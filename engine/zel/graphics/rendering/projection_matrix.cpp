#include "engine/zel/graphics/rendering/projection_matrix.hpp"

#include <algorithm>
#include <cmath>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::graphics::rendering {

namespace {

// A parameter left without a source (bound to a node of another type) would
// otherwise be dereferenced.
template <class T>
parameter_source<T>& source_of(const parameter<T>& p) {
    if (!p.source()) throw graphics_error("Projection parameter has no source of the expected type");
    return *p.source();
}

template <class T>
T at(const parameter<T>& p, float time) {
    return source_of(p).value(time);
}

template <class T>
T current(const parameter<T>& p) {
    return source_of(p).value();
}

void set_depth_terms(math::matrix4& m, float n, float f, bool zero_to_one_depth) {
    if (zero_to_one_depth) {
        m[2][2] = 1.0f / (n - f);
        m[2][3] = n / (n - f);
    } else {
        m[2][2] = 2.0f / (n - f);
        m[2][3] = (f + n) / (n - f);
    }
}

template <class T>
parameter<T> constant(T value) {
    return parameter<T>(std::move(value));
}

}  // namespace

projection_matrix::projection_matrix(parameter<int> projection_type, parameter<float> near_clip_distance,
                                     parameter<float> far_clip_distance, parameter<float> orthographic_height,
                                     parameter<float> left, parameter<float> right, parameter<float> bottom,
                                     parameter<float> top, parameter<int> field_of_view_type,
                                     parameter<float> field_of_view_angle, parameter<float> pan_x,
                                     parameter<float> pan_y, parameter<float> overscan,
                                     parameter<math::vector<int, 2>> target_size, bool zero_to_one_depth)
    : projection_type_(projection_type),
      near_clip_distance_(near_clip_distance),
      far_clip_distance_(far_clip_distance),
      orthographic_height_(orthographic_height),
      field_of_view_type_(field_of_view_type),
      field_of_view_angle_(field_of_view_angle),
      target_size_(target_size),
      left_(left),
      right_(right),
      top_(top),
      bottom_(bottom),
      pan_x_(pan_x),
      pan_y_(pan_y),
      overscan_(overscan),
      invalidater_(std::make_unique<detail::projection_matrix_invalidater>()),
      zero_to_one_depth_(zero_to_one_depth) {
    for (parameter_base* p : std::initializer_list<parameter_base*>{
             &projection_type_, &near_clip_distance_, &far_clip_distance_, &orthographic_height_, &left_, &right_,
             &bottom_, &top_, &field_of_view_type_, &field_of_view_angle_, &pan_x_, &pan_y_, &overscan_,
             &target_size_})
        invalidater_->observe(*p);
}

projection_matrix::~projection_matrix() = default;

void projection_matrix::update(float time) {
    if (is_constant_value_ && invalidater_->valid) return;
    for (parameter_base* p : std::initializer_list<parameter_base*>{
             &projection_type_, &near_clip_distance_, &far_clip_distance_, &orthographic_height_, &left_, &right_,
             &bottom_, &top_, &field_of_view_type_, &field_of_view_angle_, &target_size_, &pan_x_, &pan_y_,
             &overscan_})
        p->update(time);
    rebuild(time);
    if (invalidater_->valid) return;

    const auto constant = [](const auto& p) { return p.source() && p.source()->is_constant(); };
    is_constant_value_ = constant(projection_type_) && constant(near_clip_distance_) &&
                         constant(far_clip_distance_) && constant(orthographic_height_) && constant(left_) &&
                         constant(right_) && constant(bottom_) && constant(top_) && constant(field_of_view_type_) &&
                         constant(field_of_view_angle_) && constant(pan_x_) && constant(pan_y_) &&
                         constant(overscan_) && constant(target_size_);
    invalidater_->valid = true;
    changed_.notify(parameter_constant_value_changed{});
}

void projection_matrix::rebuild(float t) {
    const int type = at(projection_type_, t);
    const float n = at(near_clip_distance_, t);
    const float f = at(far_clip_distance_, t);
    const math::vector<int, 2> size = at(target_size_, t);
    const float aspect = static_cast<float>(size[0]) / static_cast<float>(size[1]);

    math::matrix4 m;
    if (type == 2) {
        const float l = at(left_, t), r = at(right_, t), b = at(bottom_, t), tp = at(top_, t);
        m[0][0] = 2.0f / (r - l);
        m[1][1] = 2.0f / (tp - b);
        m[0][3] = (l + r) / (l - r);
        m[1][3] = (b + tp) / (b - tp);
        m[3][3] = 1.0f;
        set_depth_terms(m, n, f, zero_to_one_depth_);
    } else if (type == 0) {
        const float h = at(orthographic_height_, t);
        m[0][0] = 2.0f / (h * aspect);
        m[1][1] = 2.0f / h;
        m[3][3] = 1.0f;
        set_depth_terms(m, n, f, zero_to_one_depth_);
    } else {
        const float near = std::max(n, 0.01f);
        const float far = std::max(near + 0.1f, f);
        const float angle =
            std::max(field_of_view_override_set_ ? field_of_view_override_ : current(field_of_view_angle_), 0.01f);
        const float c = 1.0f / std::tan(angle / 2.0f);
        if (at(field_of_view_type_, t) == 1) {
            m[0][0] = c;
            m[1][1] = c * aspect;
        } else {
            m[0][0] = c / aspect;
            m[1][1] = c;
        }
        if (zero_to_one_depth_) {
            m[2][2] = far / (near - far);
            m[2][3] = far * near / (near - far);
        } else {
            m[2][2] = (far + near) / (near - far);
            m[2][3] = 2.0f * near * far / (near - far);
        }
        m[3][2] = -1.0f;
        m[3][3] = 0.0f;
    }

    const float px = at(pan_x_, t), py = at(pan_y_, t), o = at(overscan_, t);
    math::matrix4 pan_scan = math::matrix4::identity();
    pan_scan[0][0] = o;
    pan_scan[0][3] = o * px;
    pan_scan[1][1] = o;
    pan_scan[1][3] = o * py;

    math::matrix4 built = math::multiply(pan_scan, m);
    math::flush_tiny_elements(built);
    // Matrix, pan-scan and inverse change together or not at all, so a
    // failed rebuild leaves the last good projection in place.
    const auto inverse = math::inverse(built);
    if (!inverse) throw graphics_error("Projection matrix was not invertible");
    matrix_ = built;
    pan_scan_matrix_ = pan_scan;
    inverse_matrix_ = *inverse;
}

float projection_matrix::near_clip_distance_value() const { return current(near_clip_distance_); }
float projection_matrix::far_clip_distance_value() const { return current(far_clip_distance_); }
float projection_matrix::field_of_view_angle_value() const { return current(field_of_view_angle_); }

float projection_matrix::projection_scale() const {
    if (current(projection_type_) == 0) return 1.0f;
    const float angle = field_of_view_override_set_ ? field_of_view_override_ : current(field_of_view_angle_);
    return 1.0f / std::tan(0.5f * angle);
}

math::vector<float, 2> projection_matrix::z_normalization_scale_bias() const {
    const float n = near_clip_distance_value(), f = far_clip_distance_value();
    return {{-1.0f / (f - n), -n / (f - n)}};
}

void projection_matrix::set_field_of_view_override(float angle) {
    field_of_view_override_set_ = true;
    field_of_view_override_ = angle;
}

void projection_matrix::apply_jitter(float x, float y) {
    math::matrix4 jittered = matrix_;
    jittered[0][2] = x;
    jittered[1][2] = y;
    if (const auto inverse = math::inverse(jittered)) {
        matrix_ = jittered;
        inverse_matrix_ = *inverse;
    }
    invalidater_->valid = false;
}

std::shared_ptr<projection_matrix> make_camera_projection(
    parameter<int> projection_type, parameter<float> near_clip_distance, parameter<float> far_clip_distance,
    parameter<float> orthographic_height, parameter<int> field_of_view_type, parameter<float> field_of_view_angle,
    parameter<float> pan_x, parameter<float> pan_y, parameter<float> overscan,
    parameter<math::vector<int, 2>> target_size, bool zero_to_one_depth) {
    return std::make_shared<projection_matrix>(projection_type, near_clip_distance, far_clip_distance,
                                               orthographic_height, constant(0.0f), constant(0.0f), constant(0.0f),
                                               constant(0.0f), field_of_view_type, field_of_view_angle, pan_x,
                                               pan_y, overscan, target_size, zero_to_one_depth);
}

std::shared_ptr<projection_matrix> make_orthographic_projection(parameter<float> near_clip_distance,
                                                                parameter<float> far_clip_distance,
                                                                parameter<float> left, parameter<float> right,
                                                                parameter<float> bottom, parameter<float> top,
                                                                bool zero_to_one_depth) {
    return std::make_shared<projection_matrix>(constant(2), near_clip_distance, far_clip_distance, constant(0.0f),
                                               left, right, bottom, top, constant(0), constant(0.0f),
                                               constant(0.0f), constant(0.0f), constant(1.0f),
                                               constant(math::vector<int, 2>{{1, 1}}), zero_to_one_depth);
}

std::shared_ptr<projection_matrix> make_perspective_projection(parameter<float> near_clip_distance,
                                                               parameter<float> far_clip_distance,
                                                               parameter<float> field_of_view_angle,
                                                               parameter<math::vector<int, 2>> target_size,
                                                               bool zero_to_one_depth) {
    return std::make_shared<projection_matrix>(
        constant(1), near_clip_distance, far_clip_distance, constant(0.0f), constant(0.0f), constant(0.0f),
        constant(0.0f), constant(0.0f), constant(1), field_of_view_angle, constant(0.0f), constant(0.0f),
        constant(1.0f), target_size, zero_to_one_depth);
}

}  // namespace zel::graphics::rendering
