#include "engine_d3d11/d3d11/input_slot_layout.hpp"

#include <algorithm>
#include <string>

#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/dxgi/formats.hpp"

namespace zel::inline d3d11 {

bool operator<(const vertex_element& a, const vertex_element& b) {
    if (a.format != b.format) return static_cast<std::int32_t>(a.format) < static_cast<std::int32_t>(b.format);
    if (a.offset != b.offset) return a.offset < b.offset;
    if (a.slot_class != b.slot_class) return a.slot_class < b.slot_class;
    if (a.step_rate != b.step_rate) return a.step_rate < b.step_rate;
    if (a.semantic.index() != b.semantic.index()) return a.semantic.index() < b.semantic.index();
    return a.semantic.name().index() < b.semantic.name().index();
}

void input_slot_layout::add_element(const d3d11::semantic& semantic, DXGI_FORMAT format) {
    append(semantic, format, 0, 0);
}

void input_slot_layout::add_element(const d3d11::semantic& semantic, DXGI_FORMAT format, std::uint32_t step_rate) {
    append(semantic, format, 1, step_rate);
}

void input_slot_layout::append(const d3d11::semantic& semantic, DXGI_FORMAT format, std::int32_t slot_class,
                               std::uint32_t step_rate) {
    // The inline list has room for 16; more would overrun it.
    if (m_elements.size() == capacity)
        throw d3d11_error("Too many vertex elements in input slot layout: at most " + std::to_string(capacity) +
                          " fit.");
    const std::uint32_t offset = m_stride;
    m_elements.push_back({semantic, format, offset, slot_class, step_rate});
    const auto bytes = static_cast<std::uint32_t>(zel::dxgi::bytes_per_pixel(format));
    m_stride = std::max(m_stride, offset + bytes);
}

void input_slot_layout::clear() {
    m_elements.clear();
    m_stride = 0;
}

bool operator<(const input_slot_layout& a, const input_slot_layout& b) {
    if (a.m_elements.size() != b.m_elements.size()) return a.m_elements.size() < b.m_elements.size();
    for (std::size_t i = 0; i < a.m_elements.size(); ++i) {
        if (a.m_elements[i] < b.m_elements[i]) return true;
        if (b.m_elements[i] < a.m_elements[i]) return false;
    }
    return a.m_stride < b.m_stride;
}

bool operator==(const input_slot_layout& a, const input_slot_layout& b) { return !(a < b) && !(b < a); }

bool slot_vertex_element_list_less::operator()(const slot_vertex_element_list& a,
                                               const slot_vertex_element_list& b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i].slot != b[i].slot) return a[i].slot < b[i].slot;
        if (a[i].element < b[i].element) return true;
        if (b[i].element < a[i].element) return false;
    }
    return a.size() < b.size();
}

}  // namespace zel::d3d11
