#pragma once
// One drawable part of a scene item as scene building leaves it: what the
// visibility binding and the per-frame visibility task ask of it.
#include <array>

#include "engine/zel/math/bounds.hpp"

namespace zel::graphics::rendering {

class geometry {
public:
    // True while the geometry's leading reference still points at the
    // geometry's own embedded default, i.e. nothing real was assigned.
    bool refers_to_embedded_default = false;
    bool enabled = true;
    // The geometry takes part in rendering while any of these holds.
    std::array<bool, 3> inclusion{true, true, true};
    // The renderable's answer to whether it is drawn in the secondary pass.
    bool in_secondary_pass = false;
    // World-space bounds as centre and half extent.
    math::box world_bounds;

    bool included() const { return inclusion[0] || inclusion[1] || inclusion[2]; }
};

}  // namespace zel::graphics::rendering
