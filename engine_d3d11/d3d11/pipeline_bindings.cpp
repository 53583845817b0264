#include "engine_d3d11/d3d11/pipeline_bindings.hpp"

#include <algorithm>
#include <string>

#include "engine_d3d11/d3d11/buffer.hpp"
#include "engine_d3d11/d3d11/constant_buffer.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"

namespace zel::inline d3d11 {

namespace {

// Grows a list so that `slot` exists; the new slots are empty.
template <class List>
void grow_to_slot(List& list, std::size_t slot, const char* what) {
    if (slot >= list.capacity())
        throw d3d11_error(std::string(what) + " slot " + std::to_string(slot) + " is past the " +
                          std::to_string(list.capacity()) + " slots of the binding record.");
    if (slot >= list.size()) list.resize(slot + 1);
}

// Calls f(stage state of the cache, binding-order index) for every stage.
template <class F>
void for_each_stage(detail::context_state_cache& cache, F&& f) {
    f(cache.compute, 0);
    f(cache.domain, 1);
    f(cache.geometry, 2);
    f(cache.hull, 3);
    f(cache.pixel, 4);
    f(cache.vertex, 5);
}

}  // namespace

std::size_t binding_stage(shader_type type) {
    switch (type) {
    case shader_type::compute: return 0;
    case shader_type::domain: return 1;
    case shader_type::geometry: return 2;
    case shader_type::hull: return 3;
    case shader_type::pixel: return 4;
    case shader_type::vertex: return 5;
    }
    throw d3d11_error("Unknown shader type " + std::to_string(static_cast<int>(type)) + ".");
}

// --- output_bindings ---

void output_bindings::set_render_target(std::size_t slot, const std::shared_ptr<render_target_view>& view) {
    set_render_target_move(slot, std::shared_ptr<render_target_view>(view));
}

void output_bindings::set_render_target_move(std::size_t slot, std::shared_ptr<render_target_view>&& view) {
    grow_to_slot(m_render_targets, slot, "Render target");
    m_native_render_targets.resize(m_render_targets.size());
    m_native_render_targets[slot] = view ? view->native() : nullptr;
    m_render_targets[slot] = std::move(view);
}

void output_bindings::set_pixel_unordered_access_view(std::shared_ptr<unordered_access_view> view,
                                                      std::uint32_t initial_count) {
    m_render_targets.clear();
    m_native_render_targets.clear();
    if (m_pixel_views.empty()) {
        m_pixel_views.resize(1);
        m_native_pixel_views.resize(1);
        m_pixel_counts.resize(1);
    }
    m_native_pixel_views[0] = view ? view->native() : nullptr;
    m_pixel_counts[0] = initial_count;
    m_pixel_views[0] = std::move(view);
}

void output_bindings::set_compute_unordered_access_view(std::size_t slot, std::shared_ptr<unordered_access_view> view,
                                                        std::uint32_t initial_count) {
    grow_to_slot(m_compute_views, slot, "Compute unordered access view");
    m_native_compute_views.resize(m_compute_views.size());
    m_compute_counts.resize(m_compute_views.size());
    m_native_compute_views[slot] = view ? view->native() : nullptr;
    m_compute_counts[slot] = initial_count;
    m_compute_views[slot] = std::move(view);
}

void output_bindings::set_stream_output_target(std::shared_ptr<d3d11::buffer> target, std::uint32_t offset) {
    if (m_stream_targets.empty()) {
        m_stream_targets.resize(1);
        m_native_stream_targets.resize(1);
        m_stream_offsets.resize(1);
    }
    m_native_stream_targets[0] = target ? target->native().get() : nullptr;
    m_stream_offsets[0] = offset;
    m_stream_targets[0] = std::move(target);
}

void output_bindings::reset() {
    m_render_targets.clear();
    m_native_render_targets.clear();
    depth_stencil_view.reset();
    m_pixel_views.clear();
    m_native_pixel_views.clear();
    m_pixel_counts.clear();
    m_compute_views.clear();
    m_native_compute_views.clear();
    m_compute_counts.clear();
    m_stream_targets.clear();
    m_native_stream_targets.clear();
    m_stream_offsets.clear();
}

void output_bindings::apply(device_context& context) const {
    auto& cache = context.state();
    const auto targets = static_cast<UINT>(m_render_targets.size());
    const auto pixel_views = static_cast<UINT>(m_pixel_views.size());
    // Pixel views share the output slots with the targets and follow them.
    const UINT unordered = pixel_views > targets ? pixel_views - targets : 0;
    cache.set_output_merger(targets, m_native_render_targets.data(),
                            depth_stencil_view ? depth_stencil_view->native() : nullptr, targets, unordered,
                            m_native_pixel_views.data(), m_pixel_counts.data());
    if (!m_compute_views.empty()) {
        const auto count = static_cast<std::uint32_t>(m_compute_views.size());
        cache.compute_unordered_access_views.set(0, count, m_native_compute_views.data());
        cache.compute_initial_counts.set(0, count, m_compute_counts.data());
    }
    auto& stream = cache.stream_output;
    stream.targets.pending_count = static_cast<std::uint32_t>(m_stream_targets.size());
    stream.offsets.pending_count = stream.targets.pending_count;
    std::copy(m_native_stream_targets.begin(), m_native_stream_targets.end(), stream.targets.pending.begin());
    std::copy(m_stream_offsets.begin(), m_stream_offsets.end(), stream.offsets.pending.begin());
}

// --- viewport_list ---

void viewport_list::set(std::size_t index, const D3D11_VIEWPORT& viewport) {
    grow_to_slot(m_viewports, index, "Viewport");
    m_viewports[index] = viewport;
}

void viewport_list::apply(device_context& context) const {
    auto& viewports = context.state().viewports;
    viewports.pending_count = static_cast<std::uint32_t>(m_viewports.size());
    std::copy(m_viewports.begin(), m_viewports.end(), viewports.pending.begin());
}

// --- shader_resource_bindings ---

void shader_resource_bindings::set(shader_type stage, std::size_t slot, std::shared_ptr<shader_resource_view>&& view) {
    auto& views = m_views[binding_stage(stage)];
    grow_to_slot(views, slot, "Shader resource");
    views[slot] = std::move(view);
}

void shader_resource_bindings::apply(device_context& context) {
    for_each_stage(context.state(), [this](auto& stage, std::size_t i) {
        const auto& views = m_views[i];
        if (views.empty()) return;
        auto& natives = m_natives[i];
        natives.clear();
        for (const auto& view : views) natives.push_back(view ? view->native().get() : nullptr);
        stage.shader_resources.set(0, static_cast<std::uint32_t>(natives.size()), natives.data());
    });
}

void shader_resource_bindings::unbind(device_context& context) const {
    static constexpr std::array<ID3D11ShaderResourceView*, capacity> nulls{};
    for_each_stage(context.state(), [this](auto& stage, std::size_t i) {
        if (!m_views[i].empty()) stage.shader_resources.set(0, static_cast<std::uint32_t>(m_views[i].size()), nulls.data());
    });
}

void shader_resource_bindings::reset() {
    for (auto& views : m_views) views.clear();
    for (auto& natives : m_natives) natives.clear();
}

// --- constant_buffer_bindings ---

void constant_buffer_bindings::set(shader_type stage, std::size_t slot, std::shared_ptr<constant_buffer> buffer) {
    auto& buffers = m_buffers[binding_stage(stage)];
    grow_to_slot(buffers, slot, "Constant buffer");
    buffers[slot] = std::move(buffer);
}

void constant_buffer_bindings::apply(device_context& context) {
    for_each_stage(context.state(), [this](auto& stage, std::size_t i) {
        auto& natives = m_natives[i];
        natives.clear();
        for (const auto& buffer : m_buffers[i])
            natives.push_back(buffer && buffer->buffer() ? buffer->buffer()->native().get() : nullptr);
        // No buffers asks the cache to clear the stage's earlier ones.
        if (natives.empty())
            stage.constant_buffers.clear();
        else
            stage.constant_buffers.set(0, static_cast<std::uint32_t>(natives.size()), natives.data());
    });
}

void constant_buffer_bindings::reset() {
    for (auto& buffers : m_buffers) buffers.clear();
    for (auto& natives : m_natives) natives.clear();
}

// --- sampler_bindings_set ---

namespace detail {

void sampler_bindings_set::set(shader_type stage, std::size_t slot, std::shared_ptr<const sampler_state> sampler) {
    auto& s = m_stages[binding_stage(stage)];
    grow_to_slot(s.samplers, slot, "Sampler");
    s.natives.resize(s.samplers.size());
    s.nulls.resize(s.samplers.size());
    const auto i = static_cast<std::uint32_t>(slot);
    s.first = std::min(i, s.first);
    s.count = std::max(s.count, i - s.first + 1);
    s.natives[slot] = sampler ? sampler->native() : nullptr;
    s.samplers[slot] = std::move(sampler);
}

namespace {

// A null array asks the cache to clear the stage's samplers.
template <class Stage>
void hand_samplers(Stage& stage, std::uint32_t first, std::uint32_t count, ID3D11SamplerState* const* samplers) {
    if (count == 0 || samplers == nullptr)
        stage.samplers.clear();
    else
        stage.samplers.set(first, count, samplers);
}

}  // namespace

void sampler_bindings_set::apply(device_context& context) const {
    for_each_stage(context.state(), [this](auto& stage, std::size_t i) {
        const auto& s = m_stages[i];
        hand_samplers(stage, s.first, s.count, s.count ? s.natives.data() + s.first : nullptr);
    });
}

void sampler_bindings_set::unbind(device_context& context) const {
    for_each_stage(context.state(), [this](auto& stage, std::size_t i) {
        const auto& s = m_stages[i];
        hand_samplers(stage, s.first, s.count, s.count ? s.nulls.data() + s.first : nullptr);
    });
}

void sampler_bindings_set::reset() {
    for (auto& s : m_stages) {
        s.first = 0;
        s.count = 0;
        s.samplers.clear();
        s.natives.clear();
        s.nulls.clear();
    }
}

}  // namespace detail

// --- pipeline_bindings ---

void pipeline_bindings::apply(device_context& context) {
    auto& cache = context.state();
    if (index_buffer) {
        cache.index_buffer.buffer.pending = index_buffer->native_buffer().get();
        cache.index_buffer.format.pending = index_buffer->format();
        cache.index_buffer.offset.pending = index_buffer->offset();
        cache.topology.pending = index_buffer->topology();
    } else {
        cache.index_buffer.buffer.pending = nullptr;
        cache.index_buffer.format.pending = DXGI_FORMAT_R16_UINT;
        cache.index_buffer.offset.pending = 0;
        cache.topology.pending = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    }
    vertex_buffers.apply(context);
    cache.input_layout.pending = input_layout ? input_layout->native() : nullptr;
    shaders.apply(context);
    viewports.apply(context);
    cache.scissor_rects.pending_count = static_cast<std::uint32_t>(scissor_rectangles.size());
    std::copy(scissor_rectangles.begin(), scissor_rectangles.end(), cache.scissor_rects.pending.begin());
    outputs.apply(context);
    shader_resources.apply(context);
    samplers.apply(context);
    constant_buffers.apply(context);
    cache.rasterizer.pending = rasterizer_state ? rasterizer_state->native() : nullptr;
    cache.depth_stencil.state.pending = depth_stencil_state ? depth_stencil_state->native() : nullptr;
    cache.depth_stencil.reference.pending = stencil_reference;
    cache.blend.state.pending = blend_state ? blend_state->native() : nullptr;
    cache.blend.pending_factor = blend_factor;
    cache.blend.sample_mask.pending = sample_mask;
}

void pipeline_bindings::reset() {
    input_layout.reset();
    vertex_buffers.reset();
    index_buffer.reset();
    constant_buffers.reset();
    shader_resources.reset();
    outputs.reset();
    blend_state.reset();
    blend_factor = {1.0f, 1.0f, 1.0f, 1.0f};
    sample_mask = 0xFFFFFFFFu;
    depth_stencil_state.reset();
    stencil_reference = 0;
    rasterizer_state.reset();
    samplers.reset();
    viewports.reset();
    scissor_rectangles.clear();
}

}  // namespace zel::d3d11
