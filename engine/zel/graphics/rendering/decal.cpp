#include "engine/zel/graphics/rendering/decal.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <boost/lexical_cast.hpp>

#include "engine/zel/check_failed.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/parameter_source.hpp"
#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"

namespace zel::graphics::rendering {
namespace {

using math::float3;

float3 transform_point(const math::matrix4& m, const float3& p) {
    const float x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
    const float y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
    const float z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
    const float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    return {x / w, y / w, z / w};
}

float3 transform_vector(const math::matrix4& m, const float3& v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// The mean absolute difference of the elements, summed with compensation
// so that tiny movements of large placements still show.
double mean_absolute_difference(const math::matrix4& a, const math::matrix4& b) {
    double sum = 0.0, compensation = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const double term = std::fabs(static_cast<double>(a[r][c]) - static_cast<double>(b[r][c])) - compensation;
            const double next = sum + term;
            compensation = (next - sum) - term;
            sum = next;
        }
    return sum / 16.0;
}

void store(float* out, const float3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

bool uv_turns_counter_clockwise(const decal::uv_list& uvs) {
    if (uvs.size() < 3) return false;
    const float ux = uvs[1][0] - uvs[0][0], uy = uvs[1][1] - uvs[0][1];
    const float vx = uvs[2][0] - uvs[0][0], vy = uvs[2][1] - uvs[0][1];
    return ux * vy - uy * vx > 0.0f;
}

}  // namespace

void process_vertex_positions(decal::corner_list& corners, const decal::uv_list&) {
    if (corners.size() < 4) return;
    const float3 u = corners[1] - corners[0];
    const float3 v = corners[2] - corners[0];
    const float l01 = math::length(u);
    const float l02 = math::length(v);
    ZEL_CHECK(l01 != 0.f && l02 != 0.f);
    const float3 un = u * (1.0f / l01);
    const float3 vn = v * (1.0f / l02);
    const float d = math::dot(un, vn);
    const float norm_factor = std::sqrt(1.0f - d * d);
    ZEL_CHECK(norm_factor != 0.f);
    const float3 w = (vn - un * d) * (1.0f / norm_factor);
    const float3 r = corners[3] - corners[0];
    corners[3] = corners[0] + un * math::dot(un, r) + w * math::dot(w, r);
}

decal::decal(const std::string& item_name, const std::string& decal_name, symbol_table& symbols,
             const corner_list& corners, const math::float3& direction, const uv_list& uvs,
             std::shared_ptr<parameter_node> parameters, std::uint32_t frames_in_flight)
    : item_name_(item_name), decal_name_(decal_name), corners_(corners), direction_(direction), uvs_(uvs),
      symbols_(&symbols), width_offset_symbol_(symbols.get("width_offset")),
      height_offset_symbol_(symbols.get("height_offset")), depth_offset_symbol_(symbols.get("depth_offset")),
      cutoff_distance_symbol_(symbols.get("cutoff_distance")), diffuse_color_symbol_(symbols.get("diffuse_color")),
      luminance_intensity_symbol_(symbols.get("luminance_intensity")), mode_symbol_(symbols.get("mode")),
      decal_maps_symbol_(symbols.get("decal_maps")), diffuse_map_symbol_(symbols.get("diffuse_map")),
      normal_map_symbol_(symbols.get("normal_map")), opacity_map_symbol_(symbols.get("opacity_map")),
      luminance_map_symbol_(symbols.get("luminance_map")),
      width_offset_(width_offset_symbol_, symbols, 0.0f, 0.0f),
      height_offset_(height_offset_symbol_, symbols, 0.0f, 0.0f),
      depth_offset_(depth_offset_symbol_, symbols, 0.0f, 0.0f),
      cutoff_distance_(cutoff_distance_symbol_, symbols, 0.0f, 0.0f),
      diffuse_color_(diffuse_color_symbol_, symbols, {}, {}),
      luminance_intensity_(luminance_intensity_symbol_, symbols, 1.0f, 1.0f),
      mode_(mode_symbol_, symbols, "1", "1"), parameters_(std::move(parameters)),
      frame_slot_count_(frames_in_flight), pending_frames_(frames_in_flight, true) {
    ZEL_GRAPHICS_CHECK(frames_in_flight > 0);
    ZEL_GRAPHICS_CHECK(parameters_ != nullptr);
    uv_mirrored_ = uv_turns_counter_clockwise(uvs_);
    process_vertex_positions(corners_, uvs_);

    const parameter_value_observer_base* observed[] = {&width_offset_,    &height_offset_,       &depth_offset_,
                                                       &cutoff_distance_, &diffuse_color_,       &luminance_intensity_,
                                                       &mode_};
    for (const parameter_value_observer_base* o : observed) {
        const auto child = parameters_->find(o->name());
        if (!child) throw parameter_not_found(o->name(), symbols);
        if (child->source() && !child->source()->is_constant()) animated_ = true;
    }

    if (!animated_) {
        update_observers(0.0f, true);
        cached_offsets_ = {width_offset_.value() * width_offset_.factor,
                           height_offset_.value() * height_offset_.factor,
                           depth_offset_.value() * depth_offset_.factor};
        for (int i = 0; i < 3; ++i) gpu_record_.diffuse_color[i] = diffuse_color_.value()[i] * diffuse_color_.factor;
        gpu_record_.cutoff_distance = cutoff_distance_.value() * cutoff_distance_.factor;
        gpu_record_.luminance_intensity = luminance_intensity_.value() * luminance_intensity_.factor;
    }
    gpu_record_.mode = boost::lexical_cast<std::int32_t>(mode_.value());
}

void decal::update_observers(float time, bool all) {
    const parameter_node* node = parameters_.get();
    width_offset_.update(node, time);
    height_offset_.update(node, time);
    depth_offset_.update(node, time);
    cutoff_distance_.update(node, time);
    diffuse_color_.update(node, time);
    if (all || node->find(luminance_intensity_symbol_)) luminance_intensity_.update(node, time);
    if (all || node->find(mode_symbol_)) mode_.update(node, time);
}

void decal::transform_corners(float width_offset, float height_offset, float depth_offset,
                              const math::float3& local_direction, const math::matrix4& local_to_world,
                              std::array<math::float3, 4>& world_corners, math::float3& world_direction,
                              math::float3& world_normal) const {
    float3 low = corners_.empty() ? float3{} : corners_[0];
    float3 high = low;
    for (const float3& c : corners_) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z)};
    }
    const float3 extent = high - low;
    const float3 offset{extent.x * width_offset, extent.y * height_offset, extent.z * depth_offset};
    for (std::size_t i = 0; i < corners_.size(); ++i)
        world_corners[i] = transform_point(local_to_world, corners_[i] + offset);

    world_direction = transform_vector(local_to_world, local_direction);
    float3 local_normal;
    if (corners_.size() >= 3)
        local_normal = math::cross(math::normalize_nonzero(corners_[1] - corners_[0]),
                                   math::normalize_nonzero(corners_[2] - corners_[0]));
    world_normal = math::normalize_nonzero(transform_vector(local_to_world, local_normal));
    if (math::dot(world_normal, world_direction) < 0.0f) world_normal = -world_normal;
}

void decal::update(float time) {
    if (!frame_)
        throw graphics_error("Decal \"" + decal_name_ + "\" of item \"" + item_name_ +
                             "\" was updated before its item gave it a coordinate frame");
    time_ = time;
    const math::matrix4& local_to_world = frame_->frame.local_to_world();
    const bool moved = mean_absolute_difference(local_to_world, frame_->previous->local_to_world()) > 1e-15;

    if (animated_) {
        update_observers(time, false);
        if (height_offset_.changed() || depth_offset_.changed() || width_offset_.changed() || moved)
            transform_corners(width_offset_.value() * width_offset_.factor,
                              height_offset_.value() * height_offset_.factor,
                              depth_offset_.value() * depth_offset_.factor, direction_, local_to_world,
                              world_corners_, world_direction_, world_normal_);
        pending_frames_[frame_cursor_] = true;
        for (parameter_value_observer_base* o :
             std::initializer_list<parameter_value_observer_base*>{&width_offset_, &height_offset_, &depth_offset_,
                                                                   &cutoff_distance_, &diffuse_color_,
                                                                   &luminance_intensity_, &mode_})
            o->clear_changed();
    } else {
        if (moved || !placed_) {
            placed_ = true;
            transform_corners(cached_offsets_.x, cached_offsets_.y, cached_offsets_.z, direction_, local_to_world,
                              world_corners_, world_direction_, world_normal_);
        }
        pending_frames_[frame_cursor_] = true;
    }
    if (pending_frames_[frame_cursor_]) rebuild_record();
}

void decal::rebuild_record() {
    store(gpu_record_.world_direction, world_direction_);
    store(gpu_record_.world_normal, uv_mirrored_ ? -world_normal_ : world_normal_);
    store(gpu_record_.origin, world_corners_[0]);
    gpu_record_.padding = 0.0f;
    if (animated_) {
        for (int i = 0; i < 3; ++i) gpu_record_.diffuse_color[i] = diffuse_color_.value()[i] * diffuse_color_.factor;
        gpu_record_.cutoff_distance = cutoff_distance_.value() * cutoff_distance_.factor;
        gpu_record_.luminance_intensity = luminance_intensity_.value() * luminance_intensity_.factor;
    }

    // The decal's plane frame: a along the first edge, b towards the last
    // corner, made orthogonal to a.
    const std::array<float3, 4>& c = world_corners_;
    float3 a = math::normalize_nonzero(c[1] - c[0]);
    const float3 b0 = math::normalize_nonzero(c[3] - c[0]);
    const float d = math::dot(a, b0);
    const float3 b = (b0 - a * d) * (1.0f / std::sqrt(1.0f - d * d));
    if (uv_mirrored_) a = -a;
    const float axes[8] = {a.x, b.x, a.y, b.y, a.z, b.z, 0.0f, 0.0f};
    std::memcpy(gpu_record_.axes, axes, sizeof axes);
    float x[4] = {0.0f, 0.0f, 0.0f, 0.0f}, y[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 1; k < 4; ++k) {
        x[k] = math::dot(c[k] - c[0], a);
        y[k] = math::dot(c[k] - c[0], b);
    }
    const float plane[8] = {x[1], y[1], x[2], y[2], x[3], y[3], 0.0f, 0.0f};
    std::memcpy(gpu_record_.plane_corners, plane, sizeof plane);

    // Least squares through the four corners: (AᵀA)⁻¹Aᵀ t for the rows
    // (1, x, y, x·y) of A, the bilinear map of the texture coordinates.
    math::matrix4 fit;
    for (int k = 0; k < 4; ++k) {
        fit[k][0] = 1.0f;
        fit[k][1] = x[k];
        fit[k][2] = y[k];
        fit[k][3] = x[k] * y[k];
    }
    math::matrix4 transposed;
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) transposed[r][col] = fit[col][r];
    const auto inverse = math::inverse(math::multiply(transposed, fit));
    if (!inverse)
        throw math::matrix_not_invertible(
            "not enough data to deduce decal texture coordinates: decal polygon is singular");
    const math::matrix4 solve = math::multiply(*inverse, transposed);
    for (int r = 0; r < 4; ++r) {
        float su = 0.0f, sv = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const bool present = static_cast<std::size_t>(k) < uvs_.size();
            su += solve[r][k] * (present ? uvs_[k][0] : 0.0f);
            sv += solve[r][k] * (present ? uvs_[k][1] : 0.0f);
        }
        gpu_record_.u[r] = su;
        gpu_record_.v[r] = sv;
    }
}

bool decal::take_pending_upload(std::uint32_t frame_index) {
    if (frame_cursor_ != frame_index) std::fill(pending_frames_.begin(), pending_frames_.end(), true);
    const bool copy = pending_frames_[frame_cursor_];
    pending_frames_[frame_cursor_] = false;
    frame_cursor_ = (frame_cursor_ + 1) % frame_slot_count_;
    return copy;
}

std::shared_ptr<texture> decal::texture_map(symbol name) const {
    const auto maps = parameters_->find(decal_maps_symbol_);
    if (!maps) throw parameter_not_found(decal_maps_symbol_, *symbols_);
    const auto child = maps->find(name);
    const auto source =
        child ? std::dynamic_pointer_cast<parameter_source<std::shared_ptr<texture>>>(child->source()) : nullptr;
    if (!source) throw parameter_not_found(name, *symbols_);
    return source->value();
}

std::shared_ptr<texture> decal::diffuse_map() const { return texture_map(diffuse_map_symbol_); }
std::shared_ptr<texture> decal::normal_map() const { return texture_map(normal_map_symbol_); }
std::shared_ptr<texture> decal::opacity_map() const { return texture_map(opacity_map_symbol_); }
std::shared_ptr<texture> decal::luminance_map() const { return texture_map(luminance_map_symbol_); }

}  // namespace zel::graphics::rendering
