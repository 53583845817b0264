#include "engine/zel/graphics/afr_state.hpp"

#include <algorithm>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

void afr_state::set_node_count(std::int32_t node_count) {
    ZEL_GRAPHICS_CHECK(node_count <= max_node_count);
    this->node_count = std::max(node_count, 1);
    current_node = 0;
}

}  // namespace zel::graphics
