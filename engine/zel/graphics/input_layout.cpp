#include "engine/zel/graphics/input_layout.hpp"

namespace zel::graphics {

input_layout::input_layout(const input_layout_desc& desc) : m_desc(desc) {}

input_layout::~input_layout() = default;

}  // namespace zel::graphics
