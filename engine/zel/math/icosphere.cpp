#include "engine/zel/math/icosphere.hpp"

#include <algorithm>
#include <map>

namespace zel::math {

namespace {

float3 unit(float3 v) {
    const float len = length(v);
    return len == 0.0f ? v : v * (1.0f / len);
}

}  // namespace

icosphere::icosphere() {
    const float t = 1.618034f;
    const float3 corners[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (const float3& c : corners) vertices_.push_back(unit(c));
    indices_ = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,  11, 10, 2,  10, 7, 6, 7, 1, 8,
                3, 9,  4, 3, 4, 2, 3, 2, 6, 3, 6, 8,  3, 8,  9,  4, 9, 5, 2, 4,  11, 6,  2,  10, 8,  6, 7, 9, 8, 1};

    // Shared edges get one midpoint vertex, found by the edge's index pair.
    std::map<std::uint32_t, std::uint16_t> midpoints;
    const auto mid = [&](std::uint16_t i, std::uint16_t j) {
        const std::uint32_t key = (std::uint32_t{std::min(i, j)} << 16) | std::max(i, j);
        if (auto it = midpoints.find(key); it != midpoints.end()) return it->second;
        vertices_.push_back(unit((vertices_[i] + vertices_[j]) * 0.5f));
        const auto index = static_cast<std::uint16_t>(vertices_.size() - 1);
        midpoints.emplace(key, index);
        return index;
    };

    std::vector<std::uint16_t> subdivided;
    subdivided.reserve(indices_.size() * 4);
    for (std::size_t k = 0; k < indices_.size(); k += 3) {
        const std::uint16_t a = indices_[k], b = indices_[k + 1], c = indices_[k + 2];
        const std::uint16_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
        subdivided.insert(subdivided.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    indices_ = std::move(subdivided);
}

}  // namespace zel::math
