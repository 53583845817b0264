#pragma once
// The complete description of what one draw or dispatch binds. A pass
// fills one record, `apply` copies it into the context's state cache and
// the cache's commit sends only what changed. Every list is inline with a
// fixed capacity and keeps the raw native pointer beside the shared one, so
// filling and applying allocates nothing. Stages are listed in the order
// compute, domain, geometry, hull, pixel, vertex. A slot past a list's
// capacity throws d3d11_error: content-made shaders can ask for one.
#include <array>
#include <cstdint>
#include <memory>

#include <boost/container/static_vector.hpp>
#include <boost/shared_ptr.hpp>

#include "engine_d3d11/d3d11/index_buffer.hpp"
#include "engine_d3d11/d3d11/input_layout_caches.hpp"
#include "engine_d3d11/d3d11/resource_view.hpp"
#include "engine_d3d11/d3d11/sampler_state.hpp"
#include "engine_d3d11/d3d11/shader_set.hpp"
#include "engine_d3d11/d3d11/shader_type.hpp"
#include "engine_d3d11/d3d11/state_objects.hpp"
#include "engine_d3d11/d3d11/vertex_buffer_bindings.hpp"

namespace zel::inline d3d11 {

class buffer;
class constant_buffer;
class device_context;

template <class T, std::size_t N>
using inline_list = boost::container::static_vector<T, N>;

inline constexpr std::size_t stage_count = 6;

// The binding-order index (compute 0 .. vertex 5) of a shader type.
std::size_t binding_stage(shader_type type);

class output_bindings {
public:
    static constexpr std::size_t target_capacity = 8;
    static constexpr std::size_t unordered_access_capacity = 8;
    static constexpr std::size_t stream_output_capacity = 4;

    void set_render_target(std::size_t slot, const std::shared_ptr<render_target_view>& view);
    void set_render_target_move(std::size_t slot, std::shared_ptr<render_target_view>&& view);
    // Drops every render target and binds the view in pixel slot 0. An
    // initial count of 0 resets the view's counter, 0xFFFFFFFF keeps it.
    void set_pixel_unordered_access_view(std::shared_ptr<unordered_access_view> view, std::uint32_t initial_count);
    void set_compute_unordered_access_view(std::size_t slot, std::shared_ptr<unordered_access_view> view,
                                           std::uint32_t initial_count);
    void set_stream_output_target(std::shared_ptr<d3d11::buffer> target, std::uint32_t offset);
    void reset();
    void apply(device_context& context) const;

    std::shared_ptr<d3d11::depth_stencil_view> depth_stencil_view;

    const auto& render_targets() const { return m_render_targets; }
    const auto& pixel_unordered_access_views() const { return m_pixel_views; }
    const auto& compute_unordered_access_views() const { return m_compute_views; }
    const auto& stream_output_targets() const { return m_stream_targets; }

private:
    inline_list<std::shared_ptr<render_target_view>, target_capacity> m_render_targets;
    inline_list<ID3D11RenderTargetView*, target_capacity> m_native_render_targets;
    inline_list<std::shared_ptr<unordered_access_view>, unordered_access_capacity> m_pixel_views;
    inline_list<ID3D11UnorderedAccessView*, unordered_access_capacity> m_native_pixel_views;
    inline_list<UINT, unordered_access_capacity> m_pixel_counts;
    inline_list<std::shared_ptr<unordered_access_view>, unordered_access_capacity> m_compute_views;
    inline_list<ID3D11UnorderedAccessView*, unordered_access_capacity> m_native_compute_views;
    inline_list<UINT, unordered_access_capacity> m_compute_counts;
    inline_list<std::shared_ptr<d3d11::buffer>, stream_output_capacity> m_stream_targets;
    inline_list<ID3D11Buffer*, stream_output_capacity> m_native_stream_targets;
    inline_list<UINT, stream_output_capacity> m_stream_offsets;
};

class viewport_list {
public:
    static constexpr std::size_t capacity = 16;
    void set(std::size_t index, const D3D11_VIEWPORT& viewport);
    void apply(device_context& context) const;
    void reset() { m_viewports.clear(); }
    const auto& viewports() const { return m_viewports; }

private:
    inline_list<D3D11_VIEWPORT, capacity> m_viewports;
};

class shader_resource_bindings {
public:
    static constexpr std::size_t capacity = 16;
    void set(shader_type stage, std::size_t slot, std::shared_ptr<shader_resource_view>&& view);
    // A stage without views hands nothing: the cache keeps what it had.
    void apply(device_context& context);
    // Nulls the cache's slots of every stage that has views here.
    void unbind(device_context& context) const;
    void reset();
    const auto& stage(shader_type type) const { return m_views[binding_stage(type)]; }

private:
    std::array<inline_list<std::shared_ptr<shader_resource_view>, capacity>, stage_count> m_views;
    std::array<inline_list<ID3D11ShaderResourceView*, capacity>, stage_count> m_natives;
};

class constant_buffer_bindings {
public:
    static constexpr std::size_t capacity = 14;
    void set(shader_type stage, std::size_t slot, std::shared_ptr<constant_buffer> buffer);
    // Every stage, also one without buffers, which the cache then clears.
    void apply(device_context& context);
    void reset();
    const auto& stage(shader_type type) const { return m_buffers[binding_stage(type)]; }

private:
    std::array<inline_list<std::shared_ptr<constant_buffer>, capacity>, stage_count> m_buffers;
    std::array<inline_list<ID3D11Buffer*, capacity>, stage_count> m_natives;
};

namespace detail {

// The samplers of one stage. The first bound slot starts at 0 and is never
// raised, so the count is one past the highest slot set.
struct sampler_bindings {
    static constexpr std::size_t capacity = 16;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    inline_list<std::shared_ptr<const sampler_state>, capacity> samplers;
    inline_list<ID3D11SamplerState*, capacity> natives;
    inline_list<ID3D11SamplerState*, capacity> nulls;
};

class sampler_bindings_set {
public:
    void set(shader_type stage, std::size_t slot, std::shared_ptr<const sampler_state> sampler);
    // Every stage; one without samplers has the cache's samplers cleared.
    void apply(device_context& context) const;
    void unbind(device_context& context) const;
    void reset();
    const sampler_bindings& stage(shader_type type) const { return m_stages[binding_stage(type)]; }

private:
    std::array<sampler_bindings, stage_count> m_stages;
};

}  // namespace detail

class pipeline_bindings {
public:
    pipeline_bindings() = default;
    pipeline_bindings(const pipeline_bindings&) = delete;
    pipeline_bindings& operator=(const pipeline_bindings&) = delete;

    // Writes the record into the context's state cache; talks to no native
    // context itself.
    void apply(device_context& context);
    // Back to the values after construction, but the shaders stay.
    void reset();

    std::shared_ptr<d3d11::input_layout> input_layout;
    vertex_buffer_bindings vertex_buffers;
    std::shared_ptr<d3d11::index_buffer> index_buffer;
    constant_buffer_bindings constant_buffers;
    shader_resource_bindings shader_resources;
    output_bindings outputs;
    shader_set shaders;
    boost::shared_ptr<d3d11::blend_state> blend_state;
    std::array<float, 4> blend_factor{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t sample_mask = 0xFFFFFFFFu;
    boost::shared_ptr<d3d11::depth_stencil_state> depth_stencil_state;
    std::uint32_t stencil_reference = 0;
    boost::shared_ptr<d3d11::rasterizer_state> rasterizer_state;
    detail::sampler_bindings_set samplers;
    viewport_list viewports;
    inline_list<D3D11_RECT, 16> scissor_rectangles;
};

}  // namespace zel::d3d11
