#pragma once
// A unit sphere mesh: an icosahedron subdivided once (42 vertices, 80
// triangles), for debug drawing of probes.
#include <cstdint>
#include <vector>

#include "engine/zel/math/float3.hpp"

namespace zel::math {

class icosphere {
public:
    icosphere();

    const std::vector<float3>& vertices() const { return vertices_; }
    // Three indices per triangle.
    const std::vector<std::uint16_t>& indices() const { return indices_; }

private:
    std::vector<float3> vertices_;
    std::vector<std::uint16_t> indices_;
};

}  // namespace zel::math
