#include "engine/zel/graphics/rendering/pooled_edge_length.hpp"

#include <algorithm>
#include <cmath>

namespace zel::graphics::rendering {

std::int32_t pooled_edge_length(float wanted, std::int32_t smallest, std::int32_t largest) {
    // The exponent is clamped before the shift: NaN, 0 and wishes below 1
    // have no usable log2, and huge ones would shift past the word.
    if (!(wanted >= 1.0f)) return smallest;
    // Single precision, as the levels were tuned with it (1448 -> 1024,
    // 1449 -> 2048).
    const float exponent = std::floor(std::log(wanted) * 1.442695f + 0.5f);
    if (!(exponent < 30.0f)) return largest;
    const std::int32_t edge = 1 << static_cast<std::int32_t>(exponent);
    return std::min(std::max(edge, smallest), largest);
}

}  // namespace zel::graphics::rendering
