#include "engine/zel/graphics/physics/sph/fluid_grid_extent.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::graphics::physics::sph {
namespace {

// Rounded up to a whole number, except values beyond the 32-bit integer
// range, which stay as they are.
float round_up(float e) {
    if (!(e > static_cast<float>(std::numeric_limits<std::int32_t>::min()) &&
          e < static_cast<float>(std::numeric_limits<std::int32_t>::max())))
        return e;
    return std::ceil(e);
}

}  // namespace

fluid_grid_extent& compute_fluid_grid_extent(fluid_grid_extent& out, const std::array<float, 3>& centre,
                                             const std::array<float, 3>& half_extents, float spacing) {
    if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
        std::ostringstream text;
        text << "Fluid particle spacing must be a positive finite number, got " << spacing;
        throw exceptions::any_error(text.str());
    }
    const float cell = spacing * 1.02f;
    out.cell_size = cell;
    const float reciprocal = 1.0f / cell;
    std::uint64_t cells = 0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        out.min[axis] = centre[axis] - half_extents[axis] - cell;
        // The x axis gets one cell more than y and z.
        out.max[axis] = centre[axis] + half_extents[axis] + (axis == 0 ? 2.0f * cell : cell);
        const float e = round_up(out.max[axis] - out.min[axis]);
        cells = std::max(cells, static_cast<std::uint64_t>(e * reciprocal));
    }
    out.cell_count = cells;
    return out;
}

}  // namespace zel::graphics::physics::sph
