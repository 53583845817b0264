#pragma once
// How vertex data is laid out: the elements of one vertex buffer (one input
// slot) with their formats and byte offsets, and the element list with slot
// indices that feeds one vertex shader (a memory layout). Slot layouts keep
// their elements inline so that geometry and bindings copy them without
// allocating.
#include <cstdint>
#include <vector>

#include <boost/container/static_vector.hpp>

#include "engine_d3d11/d3d11/semantic.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::inline d3d11 {

struct vertex_element {
    d3d11::semantic semantic;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    std::uint32_t offset = 0;
    // 0 per-vertex data, 1 per-instance data.
    std::int32_t slot_class = 0;
    std::uint32_t step_rate = 0;
};

// Format, offset, slot class, step rate, semantic index, then the identity
// of the semantic's name; the first difference decides.
bool operator<(const vertex_element& a, const vertex_element& b);
inline bool equivalent(const vertex_element& a, const vertex_element& b) { return !(a < b) && !(b < a); }

class input_slot_layout {
public:
    static constexpr std::size_t capacity = 16;
    using element_list = boost::container::static_vector<vertex_element, capacity>;

    // Per-vertex data placed at the current stride; the stride grows by the
    // format's size. A format of less than a byte per pixel throws the
    // format table's error after the element was appended, leaving the
    // stride as it was. A 17th element throws d3d11_error.
    void add_element(const d3d11::semantic& semantic, DXGI_FORMAT format);
    // The same as per-instance data advancing every `step_rate` instances.
    void add_element(const d3d11::semantic& semantic, DXGI_FORMAT format, std::uint32_t step_rate);

    void copy_elements(const input_slot_layout& other) { *this = other; }
    void clear();

    std::size_t size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }
    const vertex_element& element(std::size_t index) const { return m_elements[index]; }
    const element_list& elements() const { return m_elements; }
    std::uint32_t stride() const { return m_stride; }

    // Fewer elements first; equal counts compare element by element.
    friend bool operator<(const input_slot_layout& a, const input_slot_layout& b);
    // The same elements in the same order, and the same stride.
    friend bool operator==(const input_slot_layout& a, const input_slot_layout& b);

private:
    void append(const d3d11::semantic& semantic, DXGI_FORMAT format, std::int32_t slot_class,
                std::uint32_t step_rate);

    element_list m_elements;
    std::uint32_t m_stride = 0;
};

struct slot_vertex_element {
    std::uint64_t slot = 0;
    vertex_element element;
};

using slot_vertex_element_list = std::vector<slot_vertex_element>;

// Entry by entry, by slot then by element; a prefix orders first.
struct slot_vertex_element_list_less {
    bool operator()(const slot_vertex_element_list& a, const slot_vertex_element_list& b) const;
};

// The elements that feed one vertex shader; interned, so equal lists are
// one object.
class input_memory_layout {
public:
    explicit input_memory_layout(slot_vertex_element_list elements) : m_elements(std::move(elements)) {}
    const slot_vertex_element_list& elements() const { return m_elements; }
    bool empty() const { return m_elements.empty(); }

private:
    slot_vertex_element_list m_elements;
};

}  // namespace zel::d3d11
