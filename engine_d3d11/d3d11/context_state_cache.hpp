#pragma once
// The pipeline state of one native context as the renderer wants it
// (pending) and as it was last sent (applied). Binding code re-applies a
// whole binding record per draw; commit sends only what differs, so the
// driver sees the changes alone. One flat record: commit neither allocates
// nor locks. Pointers are compared, never dereferenced, and hold no
// references.
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11::detail {

struct slot_range {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t end() const { return first + count; }
    bool operator==(const slot_range&) const = default;
};

// default / applied / pending of one state value.
template <class T>
struct scalar_state {
    T default_value{};
    T applied{};
    T pending{};

    scalar_state() = default;
    explicit scalar_state(T value) : default_value(value), applied(value), pending(value) {}
    bool differs() const { return !(applied == pending); }
    void apply() { applied = pending; }
    void invalidate() { applied = default_value; }
};

// Values written as a whole list: an array with its count on each side.
template <class T, std::size_t N>
struct counted_state {
    std::array<T, N> applied{};
    std::array<T, N> pending{};
    std::uint32_t applied_count = 0;
    std::uint32_t pending_count = 0;

    static constexpr std::size_t capacity = N;
    bool differs() const;
    void apply() {
        applied_count = pending_count;
        std::copy(pending.begin(), pending.begin() + pending_count, applied.begin());
    }
    void invalidate() { applied_count = 0; }
};

bool same_entry(const D3D11_VIEWPORT& a, const D3D11_VIEWPORT& b);
bool same_entry(const D3D11_RECT& a, const D3D11_RECT& b);
template <class T>
bool same_entry(const T& a, const T& b) {
    return a == b;
}

template <class T, std::size_t N>
bool counted_state<T, N>::differs() const {
    if (applied_count != pending_count) return true;
    for (std::uint32_t i = 0; i < pending_count; ++i)
        if (!same_entry(applied[i], pending[i])) return true;
    return false;
}

// Slots bound by start slot and count. The pending range is the dirty
// range: the slots the next native call covers. Several parallel arrays
// share one range (vertex buffers: buffer, stride, offset); the first of
// them decides whether a slot is empty.
template <std::size_t N, class... T>
class slot_range_tracker {
public:
    static constexpr std::size_t capacity = N;
    using arrays = std::tuple<std::array<T, N>...>;

    // Copies the values into the pending slots first.. and widens the
    // pending range to cover them. A count of 0 changes nothing; slots past
    // the capacity are dropped, as the native setters ignore them.
    void set(std::uint32_t first, std::uint32_t count, const T*... values) {
        if (first >= N) return;
        count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(N) - first);
        if (count == 0) return;
        copy_in(first, count, std::index_sequence_for<T...>{}, values...);
        const slot_range written{first, count};
        if (m_pending_range.count == 0) {
            m_pending_range = written;
        } else {
            const std::uint32_t begin = std::min(m_pending_range.first, first);
            const std::uint32_t end = std::max(m_pending_range.end(), written.end());
            m_pending_range = {begin, end - begin};
        }
    }

    // Empties every pending slot of the pending and applied ranges; the next
    // commit then nulls exactly the slots that were sent.
    void clear() {
        const slot_range all = union_of(m_pending_range, m_applied_range);
        std::apply([&](auto&... a) { (std::fill(a.begin() + all.first, a.begin() + all.end(), typename std::remove_reference_t<decltype(a)>::value_type{}), ...); },
                   m_pending);
        m_pending_range = m_applied_range;
    }

    bool differs() const {
        if (!(m_pending_range == m_applied_range)) return true;
        return !entries_equal(std::index_sequence_for<T...>{});
    }

    // After the native call over the pending range: trims empty slots from
    // both ends and records the result as applied.
    void apply() {
        slot_range r = m_pending_range;
        const auto& key = std::get<0>(m_pending);
        while (r.count > 0 && is_empty(key[r.end() - 1])) --r.count;
        while (r.count > 0 && is_empty(key[r.first])) {
            ++r.first;
            --r.count;
        }
        if (r.count == 0) r.first = 0;
        m_pending_range = r;
        m_applied_range = r;
        std::apply(
            [&](auto&... applied) {
                std::apply([&](const auto&... pending) {
                    (std::copy(pending.begin() + r.first, pending.begin() + r.end(), applied.begin() + r.first), ...);
                },
                           m_pending);
            },
            m_applied);
    }

    // The native state was reset: nothing is applied any more.
    void invalidate() { m_applied_range = {}; }

    const slot_range& pending_range() const { return m_pending_range; }
    const slot_range& applied_range() const { return m_applied_range; }
    template <std::size_t I = 0>
    const auto& pending() const { return std::get<I>(m_pending); }
    template <std::size_t I = 0>
    const auto& applied() const { return std::get<I>(m_applied); }
    // Address of the pending entries at the pending range's first slot.
    template <std::size_t I = 0>
    const auto* pending_from_first() const { return std::get<I>(m_pending).data() + m_pending_range.first; }

private:
    static slot_range union_of(const slot_range& a, const slot_range& b) {
        if (a.count == 0) return b;
        if (b.count == 0) return a;
        const std::uint32_t begin = std::min(a.first, b.first);
        return {begin, std::max(a.end(), b.end()) - begin};
    }
    template <class U>
    static bool is_empty(const U& value) {
        return value == U{};
    }
    template <std::size_t... I>
    void copy_in(std::uint32_t first, std::uint32_t count, std::index_sequence<I...>, const T*... values) {
        (std::copy(values, values + count, std::get<I>(m_pending).begin() + first), ...);
    }
    template <std::size_t... I>
    bool entries_equal(std::index_sequence<I...>) const {
        const slot_range r = m_pending_range;
        return (std::equal(std::get<I>(m_pending).begin() + r.first, std::get<I>(m_pending).begin() + r.end(),
                           std::get<I>(m_applied).begin() + r.first) &&
                ...);
    }

    arrays m_applied{};
    arrays m_pending{};
    slot_range m_applied_range;
    slot_range m_pending_range;
};

// One programmable stage.
template <class Shader>
struct shader_stage_state {
    scalar_state<Shader*> shader;
    counted_state<ID3D11ClassInstance*, 256> class_instances;
    slot_range_tracker<128, ID3D11ShaderResourceView*> shader_resources;
    slot_range_tracker<16, ID3D11SamplerState*> samplers;
    slot_range_tracker<14, ID3D11Buffer*> constant_buffers;

    void invalidate() {
        shader.invalidate();
        class_instances.invalidate();
        shader_resources.invalidate();
        samplers.invalidate();
        constant_buffers.invalidate();
    }
};

struct index_buffer_state {
    scalar_state<ID3D11Buffer*> buffer;
    scalar_state<DXGI_FORMAT> format{DXGI_FORMAT_UNKNOWN};
    scalar_state<UINT> offset{0u};
};

struct stream_output_state {
    counted_state<ID3D11Buffer*, 4> targets;
    counted_state<UINT, 4> offsets;
};

struct depth_stencil_state {
    scalar_state<ID3D11DepthStencilState*> state;
    scalar_state<UINT> reference{0u};
};

struct blend_state {
    static constexpr std::array<FLOAT, 4> default_factor{1.0f, 1.0f, 1.0f, 1.0f};
    scalar_state<ID3D11BlendState*> state;
    std::array<FLOAT, 4> applied_factor = default_factor;
    std::array<FLOAT, 4> pending_factor = default_factor;
    scalar_state<UINT> sample_mask{0xFFFFFFFFu};
};

struct output_merger_state {
    counted_state<ID3D11RenderTargetView*, 8> render_targets;
    scalar_state<ID3D11DepthStencilView*> depth_stencil_view;
    scalar_state<UINT> first_unordered_access_slot{0u};
    counted_state<ID3D11UnorderedAccessView*, 8> unordered_access_views;
    counted_state<UINT, 8> initial_counts;
};

class context_state_cache {
public:
    explicit context_state_cache(ID3D11DeviceContext* native) : m_native(native) {}
    context_state_cache(const context_state_cache&) = delete;
    context_state_cache& operator=(const context_state_cache&) = delete;

    // Pending writes of the binding code.
    scalar_state<D3D11_PRIMITIVE_TOPOLOGY> topology{D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED};
    scalar_state<ID3D11InputLayout*> input_layout;
    index_buffer_state index_buffer;
    slot_range_tracker<32, ID3D11Buffer*, UINT, UINT> vertex_buffers;
    stream_output_state stream_output;
    scalar_state<ID3D11RasterizerState*> rasterizer;
    counted_state<D3D11_VIEWPORT, 16> viewports;
    counted_state<D3D11_RECT, 16> scissor_rects;
    depth_stencil_state depth_stencil;
    blend_state blend;
    output_merger_state output_merger;
    shader_stage_state<ID3D11ComputeShader> compute;
    shader_stage_state<ID3D11DomainShader> domain;
    shader_stage_state<ID3D11GeometryShader> geometry;
    shader_stage_state<ID3D11HullShader> hull;
    shader_stage_state<ID3D11PixelShader> pixel;
    shader_stage_state<ID3D11VertexShader> vertex;
    slot_range_tracker<8, ID3D11UnorderedAccessView*> compute_unordered_access_views;
    slot_range_tracker<8, UINT> compute_initial_counts;

    // The whole output merger at once; the initial counts come one per
    // unordered access view.
    void set_output_merger(UINT render_target_count, ID3D11RenderTargetView* const* render_targets,
                           ID3D11DepthStencilView* depth_stencil_view, UINT first_unordered_access_slot,
                           UINT unordered_access_count, ID3D11UnorderedAccessView* const* unordered_access_views,
                           const UINT* initial_counts);
    // Vertex buffers of slots 0..count-1.
    void set_vertex_buffers(UINT count, ID3D11Buffer* const* buffers, const UINT* strides, const UINT* offsets);

    // Clears offered to the renderer after each pass.
    void clear_output_bindings();
    void clear_constant_buffers();
    void clear_vertex_buffers() { vertex_buffers.clear(); }

    // Sends what differs from the last sent state.
    void commit();
    // The native context is back at its defaults (ClearState, or a finished
    // command list): everything pending that is not a default goes out
    // again on the next commit.
    void invalidate();

    ID3D11DeviceContext* native() const { return m_native; }

    // Immediate unbinding, bypassing the pending state: nulls the applied
    // range of a tracker and leaves it empty, so the next commit binds the
    // pending entries again.
    template <std::size_t N, class View, class Setter>
    void unbind(slot_range_tracker<N, View*>& tracker, Setter setter);
    void unbind_compute_unordered_access_views();

private:
    ID3D11DeviceContext* m_native;
};

template <std::size_t N, class View, class Setter>
void context_state_cache::unbind(slot_range_tracker<N, View*>& tracker, Setter setter) {
    static constexpr std::array<View*, N> nulls{};
    const slot_range r = tracker.applied_range();
    (m_native->*setter)(r.first, r.count, nulls.data());
    tracker.invalidate();
}

}  // namespace zel::d3d11::detail
