#include "engine/zel/dx/dx_input_layout.hpp"

#include <cstring>

namespace zel::graphics::dx {

dx_input_layout::dx_input_layout(const input_layout_desc& desc) : input_layout(desc) {
    m_native_elements.reserve(m_desc.m_elements.size());
    for (const input_element& e : m_desc.m_elements) {
        // The name points into this layout's own copy, which never moves.
        m_native_elements.push_back(D3D12_INPUT_ELEMENT_DESC{
            e.semantic_name.c_str(), static_cast<UINT>(e.semantic.index), static_cast<DXGI_FORMAT>(e.format),
            static_cast<UINT>(e.slot), static_cast<UINT>(e.offset),
            e.per_instance ? D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA : D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA,
            static_cast<UINT>(e.step_rate)});
    }
    m_native_desc = D3D12_INPUT_LAYOUT_DESC{m_native_elements.data(), static_cast<UINT>(m_native_elements.size())};
}

dx_input_layout::~dx_input_layout() = default;

bool native_element_less(const D3D12_INPUT_ELEMENT_DESC& a, const D3D12_INPUT_ELEMENT_DESC& b) {
    if (a.AlignedByteOffset != b.AlignedByteOffset) return a.AlignedByteOffset < b.AlignedByteOffset;
    if (a.InputSlot != b.InputSlot) return a.InputSlot < b.InputSlot;
    const auto format_a = static_cast<std::int32_t>(a.Format);
    const auto format_b = static_cast<std::int32_t>(b.Format);
    if (format_a != format_b) return format_a < format_b;
    if (const int c = std::strcmp(a.SemanticName, b.SemanticName); c != 0) return c < 0;
    if (a.SemanticIndex != b.SemanticIndex) return a.SemanticIndex < b.SemanticIndex;
    if (a.InputSlotClass != b.InputSlotClass) return a.InputSlotClass < b.InputSlotClass;
    return a.InstanceDataStepRate < b.InstanceDataStepRate;
}

bool dx_input_layout::less(const input_layout& other_layout) const {
    // Every layout a Direct3D 12 device makes is a dx_input_layout.
    const auto& other = static_cast<const dx_input_layout&>(other_layout);
    const auto& mine = m_native_elements;
    const auto& theirs = other.m_native_elements;
    if (mine.empty()) return !theirs.empty();
    if (mine.size() != theirs.size()) return mine.size() < theirs.size();
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (native_element_less(mine[i], theirs[i])) return true;
        if (native_element_less(theirs[i], mine[i])) return false;
    }
    return false;
}

}  // namespace zel::graphics::dx
