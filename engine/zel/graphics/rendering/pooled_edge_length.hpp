#pragma once
// The edge length a texture pool serves for a wished edge length: the power
// of two nearest in log2 (halves rounded up), kept within the pool's
// smallest and largest edge.
#include <cstdint>

namespace zel::graphics::rendering {

std::int32_t pooled_edge_length(float wanted, std::int32_t smallest, std::int32_t largest);

}  // namespace zel::graphics::rendering
