#pragma once
// The vertex buffers of one draw, up to 32 input slots: each slot holds a
// shared buffer or a plain one the caller keeps alive (a shared buffer wins
// in its slot). `finalize` merges their slot layouts; for a vertex shader
// the record then picks, for every input of its signature, the first slot
// and element that provide it. Used by one thread at a time.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/container/static_vector.hpp>

#include "engine_d3d11/d3d11/input_slot_layout.hpp"

namespace zel::inline d3d11 {

class device_context;
class input_memory_layout_cache;
class shader_input_signature;
class vertex_buffer;

class vertex_buffer_bindings {
public:
    static constexpr std::size_t slot_count = 32;
    using finalized_layouts = boost::container::static_vector<input_slot_layout, slot_count>;

    vertex_buffer_bindings();

    // Binds a plain buffer in slot 0 and drops the finalized layouts.
    void set_vertex_buffer(vertex_buffer* buffer);
    // Binds a shared buffer in a slot; `finalize` must follow for `elements`
    // to see it. A slot of 32 or more throws d3d11_error.
    void set_vertex_buffer(std::size_t slot, std::shared_ptr<vertex_buffer> buffer);
    // One layout per slot up to the highest bound; a slot below it that
    // holds no buffer counts as empty.
    void finalize();
    // Throws d3d11_error "vertex_buffer_bindings not finalized" when a
    // buffer is bound but `finalize` has not run since.
    const finalized_layouts& elements() const;
    // The interned elements that feed the signature; system values
    // (SV_VertexID, SV_InstanceID) need none. Throws d3d11_error "Vertex
    // element for not found from vertex buffer slot layout with semantic
    // <name>" for an input no slot provides.
    std::shared_ptr<input_memory_layout> input_memory_layout_for(const shader_input_signature& signature,
                                                                 input_memory_layout_cache& cache) const;
    // Hands the buffers of slots 0..n-1 to the context's state cache, or
    // clears its vertex buffers when none is bound.
    void apply(device_context& context) const;
    void reset();

    std::size_t bound_slots() const { return std::max(m_shared_count, m_plain_count); }

private:
    // The buffer that serves the slot: the shared one when set, else the
    // plain one; null for an empty slot.
    vertex_buffer* slot_buffer(std::size_t slot) const;

    std::size_t m_shared_count = 0;
    std::array<std::shared_ptr<vertex_buffer>, slot_count> m_shared;
    std::vector<input_slot_layout> m_shared_layouts;
    std::size_t m_plain_count = 0;
    std::array<vertex_buffer*, slot_count> m_plain{};
    std::vector<input_slot_layout> m_plain_layouts;
    finalized_layouts m_finalized;
};

}  // namespace zel::d3d11
