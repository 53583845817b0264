#pragma once
// The Direct3D 12 input layout: one native element per element of the
// layout's own copy of the description, in the same order, ready for a
// graphics pipeline description.
#include <vector>

#include "engine/zel/graphics/input_layout.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class dx_input_layout final : public input_layout {
public:
    explicit dx_input_layout(const input_layout_desc& desc);
    ~dx_input_layout() override;

    // Element count first, then the native elements in order.
    bool less(const input_layout& other) const override;

    D3D12_INPUT_LAYOUT_DESC m_native_desc{};
    std::vector<D3D12_INPUT_ELEMENT_DESC> m_native_elements;
};

// Offset, slot, format, name, index, class, step rate: the first field that
// differs decides.
bool native_element_less(const D3D12_INPUT_ELEMENT_DESC& a, const D3D12_INPUT_ELEMENT_DESC& b);

}  // namespace zel::graphics::dx
