#include "engine/zel/graphics/rendering/pooled_edge_length.hpp"

#include <algorithm>
#include <cmath>

namespace zel::graphics::rendering {

std::int32_t pooled_edge_length(float wanted, std::int32_t smallest, std::int32_t largest) {
    const auto exponent = static_cast<std::int32_t>(std::floor(std::log(wanted) * 1.442695f + 0.5f));
    const std::int32_t edge = 1 << exponent;
    return std::min(std::max(edge, smallest), largest);
}

}  // namespace zel::graphics::rendering
