#pragma once
// The six programmable stages in the device layer's numbering. Binding
// records and shader sets list them in the other order compute, domain,
// geometry, hull, pixel, vertex.
#include <cstdint>

namespace zel::inline d3d11 {

enum class shader_type : std::int32_t {
    vertex = 0,
    hull = 1,
    domain = 2,
    geometry = 3,
    pixel = 4,
    compute = 5,
};

}  // namespace zel::d3d11
