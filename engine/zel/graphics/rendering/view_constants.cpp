#include "engine/zel/graphics/rendering/view_constants.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/zel/graphics/constant_buffer.hpp"
#include "engine/zel/graphics/constant_buffer_reflection.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/rendering/coordinate_frame.hpp"
#include "engine/zel/graphics/rendering/view.hpp"
#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"

namespace zel::graphics::rendering::detail {

namespace {

std::int32_t put_matrix(constant_writer& w, const math::matrix4& m) {
    w.write_bytes(m.elements, sizeof(m.elements));
    return sizeof(m.elements);
}

template <std::size_t N>
std::int32_t put_floats(constant_writer& w, const std::array<float, N>& values) {
    w.write_bytes(values.data(), static_cast<std::int32_t>(sizeof(float) * N));
    return static_cast<std::int32_t>(sizeof(float) * N);
}

std::array<float, 4> row_sum(const math::matrix4& p, int row, float sign) {
    return {p[3][0] + sign * p[row][0], p[3][1] + sign * p[row][1], p[3][2] + sign * p[row][2],
            p[3][3] + sign * p[row][3]};
}

// -a / |a.xyz|: the plane is negative inside the view volume.
std::array<float, 4> clip_plane(const std::array<float, 4>& a) {
    const float length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return {-a[0] / length, -a[1] / length, -a[2] / length, -a[3] / length};
}

// Where the plane a meets the view-space plane z = -n, along the axis.
float edge_at_near(const std::array<float, 4>& a, int axis, float n) { return (a[2] * n - a[3]) / a[axis]; }

// An updater defined by the function that writes its value.
template <class Write>
class function_updater final : public view_constant_updater {
public:
    function_updater(const view& v, Write w) : view_constant_updater(v), m_write(std::move(w)) {}
    std::int32_t write_from_view(const view& v, constant_writer& writer) override { return m_write(v, writer); }

private:
    Write m_write;
};

template <class Write>
std::unique_ptr<view_constant_updater> make(const view& v, Write w) {
    return std::make_unique<function_updater<Write>>(v, std::move(w));
}

template <const math::matrix4& (view::*Matrix)() const>
std::unique_ptr<view_constant_updater> matrix_updater(const view& v) {
    return make(v, [](const view& from, constant_writer& w) { return put_matrix(w, (from.*Matrix)()); });
}

std::unique_ptr<view_constant_updater> plane_updater(const view& v, int row, float sign) {
    return make(v, [row, sign](const view& from, constant_writer& w) {
        return put_floats(w, clip_plane(row_sum(from.view_to_view_clip_matrix(), row, sign)));
    });
}

enum class kind { matrix, float4, float3, float2, scalar };

struct constant_spec {
    const char* name;
    kind type;
};

// Layout order: the reflection, the shader library include and the updater
// list below all follow it.
constexpr constant_spec layout[view_constants::constant_count] = {
    {"WorldToViewMatrix", kind::matrix},
    {"PreviousWorldToViewMatrix", kind::matrix},
    {"ViewToWorldMatrix", kind::matrix},
    {"WorldToViewClipMatrix", kind::matrix},
    {"PreviousWorldToViewClipMatrix", kind::matrix},
    {"ViewToViewClipMatrix", kind::matrix},
    {"ViewClipToViewMatrix", kind::matrix},
    {"TargetToViewMatrix", kind::matrix},
    {"ViewToTargetMatrix", kind::matrix},
    {"TargetToWorldMatrix", kind::matrix},
    {"WorldToTargetMatrix", kind::matrix},
    {"LeftViewClipPlane", kind::float4},
    {"RightViewClipPlane", kind::float4},
    {"BottomViewClipPlane", kind::float4},
    {"TopViewClipPlane", kind::float4},
    {"TargetSize", kind::float2},
    {"OneOverTargetSize", kind::float2},
    {"ZProjection", kind::float2},
    {"EyePositionInWorld", kind::float3},
    {"PreviousEyePositionInWorld", kind::float3},
    {"ViewHeightToTexelsScale", kind::scalar},
    {"ViewDistanceToWScaleBias", kind::float2},
    {"ViewZNormalizationScaleBias", kind::float2},
    {"NoJitterWorldToViewClipMatrix", kind::matrix},
    {"NoJitterPreviousWorldToViewClipMatrix", kind::matrix},
    {"NoJitterViewToViewClipMatrix", kind::matrix},
    {"NoJitterTargetToViewMatrix", kind::matrix},
    {"ProjectedPixelSize", kind::float2},
    {"FocalPlaneDistance", kind::scalar},
};

constexpr int world_to_view_clip_index = 3;
constexpr int view_to_world_index = 2;
constexpr int eye_position_index = 18;

std::array<std::unique_ptr<view_constant_updater>, view_constants::constant_count> make_updaters(const view& v) {
    return {
        matrix_updater<&view::world_to_view_matrix>(v),
        matrix_updater<&view::previous_world_to_view_matrix>(v),
        matrix_updater<&view::view_to_world_matrix>(v),
        matrix_updater<&view::world_to_view_clip_matrix>(v),
        matrix_updater<&view::previous_world_to_view_clip_matrix>(v),
        make(v, [](const view& from, constant_writer& w) { return put_matrix(w, from.view_to_view_clip_matrix()); }),
        matrix_updater<&view::view_clip_to_view_matrix>(v),
        matrix_updater<&view::target_to_view_matrix>(v),
        make(v,
             [](const view& from, constant_writer& w) {
                 return put_matrix(
                     w, math::inverse_or_raise(from.target_to_view_matrix(), "target_to_view not invertible"));
             }),
        make(v,
             [](const view& from, constant_writer& w) {
                 return put_matrix(w, math::multiply(from.view_to_world_matrix(), from.target_to_view_matrix()));
             }),
        matrix_updater<&view::world_to_target_matrix>(v),
        plane_updater(v, 0, 1.0f),
        plane_updater(v, 0, -1.0f),
        plane_updater(v, 1, 1.0f),
        plane_updater(v, 1, -1.0f),
        make(v,
             [](const view& from, constant_writer& w) {
                 const auto size = from.target_size();
                 return put_floats(w, std::array<float, 2>{size[0], size[1]});
             }),
        make(v,
             [](const view& from, constant_writer& w) {
                 const auto size = from.target_size();
                 return put_floats(w, std::array<float, 2>{1.0f / size[0], 1.0f / size[1]});
             }),
        make(v,
             [](const view& from, constant_writer& w) {
                 const float n = from.near_clip_distance();
                 const float f = from.far_clip_distance();
                 return put_floats(w, std::array<float, 2>{f / (n - f) + 1.0f, (-n * f) / (n - f)});
             }),
        make(v,
             [](const view& from, constant_writer& w) {
                 const auto& m = from.view_to_world_matrix();
                 return put_floats(w, std::array<float, 3>{m[0][3], m[1][3], m[2][3]});
             }),
        make(v,
             [](const view& from, constant_writer& w) {
                 const auto m = math::inverse_or_raise(from.previous_world_to_view_matrix(),
                                                 "could not invert previous worlf to view matrix");
                 return put_floats(w, std::array<float, 3>{m[0][3], m[1][3], m[2][3]});
             }),
        make(v,
             [](const view& from, constant_writer& w) {
                 const auto p = from.view_to_view_clip_matrix();
                 return put_floats(w, std::array<float, 1>{p[1][1] * 0.5f * from.target_size()[1]});
             }),
        make(v,
             [](const view& from, constant_writer& w) {
                 const auto p = from.view_to_view_clip_matrix();
                 return put_floats(w, std::array<float, 2>{std::abs(p[3][2]), p[3][3]});
             }),
        make(v,
             [](const view& from, constant_writer& w) {
                 const auto sb = from.view_z_normalization_scale_bias();
                 return put_floats(w, std::array<float, 2>{sb[0], sb[1]});
             }),
        matrix_updater<&view::no_jitter_world_to_view_clip_matrix>(v),
        matrix_updater<&view::no_jitter_previous_world_to_view_clip_matrix>(v),
        matrix_updater<&view::no_jitter_view_to_view_clip_matrix>(v),
        matrix_updater<&view::no_jitter_target_to_view_matrix>(v),
        make(v,
             [](const view& from, constant_writer& w) {
                 const auto p = from.view_to_view_clip_matrix();
                 const float n = from.near_clip_distance();
                 const auto size = from.target_size();
                 const float left = edge_at_near(row_sum(p, 0, 1.0f), 0, n);
                 const float right = edge_at_near(row_sum(p, 0, -1.0f), 0, n);
                 const float bottom = edge_at_near(row_sum(p, 1, 1.0f), 1, n);
                 const float top = edge_at_near(row_sum(p, 1, -1.0f), 1, n);
                 return put_floats(w, std::array<float, 2>{(right - left) / size[0], (top - bottom) / size[1]});
             }),
        make(v,
             [](const view& from, constant_writer& w) {
                 return put_floats(w, std::array<float, 1>{from.near_clip_distance()});
             }),
    };
}

}  // namespace

view_constants::view_constants(symbol_table& symbols, device& dev, const view& v, std::shared_ptr<void> keep_alive)
    : m_view(&v), m_keep_alive(std::move(keep_alive)) {
    auto builder = dev.create_constant_buffer_reflection_builder(symbols);
    builder.set_name("ViewConstants");
    for (const auto& c : layout) {
        switch (c.type) {
        case kind::matrix: builder.add_matrix(c.name, 4, 4); break;
        case kind::float4: builder.add_constant(c.name, 4); break;
        case kind::float3: builder.add_constant(c.name, 3); break;
        case kind::float2: builder.add_constant(c.name, 2); break;
        case kind::scalar: builder.add_constant(c.name, 1); break;
        }
    }
    m_binding = std::make_unique<shader_constants_binding>(builder.build());

    m_updaters = make_updaters(v);

    if (auto* frame = dynamic_cast<observable_coordinate_frame*>(v.coordinate_frame())) {
        auto& changed = frame->changed_observable();
        m_observations[0].observe(m_updaters[world_to_view_clip_index].get(), &changed);
        m_observations[1].observe(m_updaters[view_to_world_index].get(), &changed);
        m_observations[2].observe(m_updaters[eye_position_index].get(), &changed);
    }

    std::vector<shader_constant_table::entry> entries;
    entries.reserve(constant_count);
    for (int i = 0; i < constant_count; ++i) entries.push_back({symbols.get(layout[i].name), m_updaters[i].get()});
    m_constants = shader_constant_table(std::move(entries));
}

view_constants::~view_constants() = default;

void view_constants::write(constant_buffer& buffer) { m_binding->bind_and_write(buffer, m_constants); }

}  // namespace zel::graphics::rendering::detail
