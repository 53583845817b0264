#include "engine_d3d11/d3d11/vertex_buffer_bindings.hpp"

#include <string>

#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/d3d11/input_layout_caches.hpp"
#include "engine_d3d11/d3d11/shader_reflection.hpp"
#include "engine_d3d11/d3d11/vertex_buffer.hpp"

namespace zel::inline d3d11 {

vertex_buffer_bindings::vertex_buffer_bindings() = default;

void vertex_buffer_bindings::set_vertex_buffer(vertex_buffer* buffer) {
    if (m_plain_count < 1) m_plain_count = 1;
    if (m_plain_layouts.empty()) m_plain_layouts.resize(1);
    m_plain[0] = buffer;
    if (buffer)
        m_plain_layouts[0] = buffer->layout();
    else
        m_plain_layouts[0].clear();
    m_finalized.clear();
}

void vertex_buffer_bindings::set_vertex_buffer(std::size_t slot, std::shared_ptr<vertex_buffer> buffer) {
    if (slot >= slot_count)
        throw d3d11_error("Vertex buffer slot " + std::to_string(slot) + " is out of range: at most " +
                          std::to_string(slot_count) + " slots.");
    if (slot >= m_shared_count) {
        m_shared_count = slot + 1;
        m_shared_layouts.resize(m_shared_count);
    }
    if (buffer)
        m_shared_layouts[slot] = buffer->layout();
    else
        m_shared_layouts[slot].clear();
    m_shared[slot] = std::move(buffer);
}

vertex_buffer* vertex_buffer_bindings::slot_buffer(std::size_t slot) const {
    if (slot < m_shared_count && m_shared[slot]) return m_shared[slot].get();
    return slot < m_plain_count ? m_plain[slot] : nullptr;
}

void vertex_buffer_bindings::finalize() {
    m_finalized.clear();
    const std::size_t n = bound_slots();
    for (std::size_t i = 0; i < n; ++i) {
        if (i < m_shared_count && m_shared[i])
            m_finalized.push_back(m_shared_layouts[i]);
        else if (i < m_plain_count)
            m_finalized.push_back(m_plain_layouts[i]);
        else
            m_finalized.emplace_back();  // a gap below the highest bound slot
    }
}

const vertex_buffer_bindings::finalized_layouts& vertex_buffer_bindings::elements() const {
    if (m_finalized.empty() && (m_shared_count != 0 || m_plain_count != 0))
        throw d3d11_error("vertex_buffer_bindings not finalized");
    return m_finalized;
}

std::shared_ptr<input_memory_layout> vertex_buffer_bindings::input_memory_layout_for(
    const shader_input_signature& signature, input_memory_layout_cache& cache) const {
    const finalized_layouts& slots = elements();
    slot_vertex_element_list list;
    list.reserve(signature.elements().size());
    for (const auto& parameter : signature.elements()) {
        const std::string name = parameter.semantic.name().name();
        if (name == "SV_InstanceID" || name == "SV_VertexID") continue;
        const zel::symbol& wanted = parameter.semantic.indexed_name();
        bool found = false;
        for (std::size_t slot = 0; slot < slots.size() && !found; ++slot)
            for (const vertex_element& e : slots[slot].elements())
                if (e.semantic.indexed_name() == wanted) {
                    list.push_back({slot, e});
                    found = true;
                    break;
                }
        if (!found) throw d3d11_error("Vertex element for not found from vertex buffer slot layout with semantic " + name);
    }
    return cache.get(list);
}

void vertex_buffer_bindings::apply(device_context& context) const {
    const std::size_t n = bound_slots();
    if (n == 0) {
        context.state().clear_vertex_buffers();
        return;
    }
    std::array<ID3D11Buffer*, slot_count> buffers{};
    std::array<UINT, slot_count> strides{};
    std::array<UINT, slot_count> offsets{};
    for (std::size_t i = 0; i < n; ++i) {
        if (vertex_buffer* b = slot_buffer(i)) {
            buffers[i] = b->native_buffer().get();
            strides[i] = b->stride();
            offsets[i] = b->offset();
        }
    }
    context.state().set_vertex_buffers(static_cast<UINT>(n), buffers.data(), strides.data(), offsets.data());
}

void vertex_buffer_bindings::reset() {
    for (std::size_t i = 0; i < m_shared_count; ++i) m_shared[i].reset();
    m_shared_count = 0;
    m_shared_layouts.clear();
    m_plain.fill(nullptr);
    m_plain_count = 0;
    m_plain_layouts.clear();
    m_finalized.clear();
}

}  // namespace zel::d3d11
