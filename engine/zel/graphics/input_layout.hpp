#pragma once
// A device's native form of an input layout description. Pipeline-state
// descriptions order by it, so every back end gives a strict order.
#include "engine/zel/graphics/input_layout_desc.hpp"

namespace zel::graphics {

class input_layout {
public:
    explicit input_layout(const input_layout_desc& desc);
    virtual ~input_layout();
    // Native arrays point into this object's own copy of the description,
    // so a layout stays where it was made.
    input_layout(const input_layout&) = delete;
    input_layout& operator=(const input_layout&) = delete;

    virtual bool less(const input_layout& other) const = 0;

    const input_layout_desc& desc() const { return m_desc; }

protected:
    input_layout_desc m_desc;
};

}  // namespace zel::graphics
