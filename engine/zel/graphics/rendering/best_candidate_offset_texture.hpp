#pragma once
// A 32-slice array of 4x4 sample offsets in the unit disc for passes that
// walk a fixed point set per texel: slice k holds point k of the set placed
// in each texel. Built once from a fixed seed, so every run and machine gets
// the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/resource_descriptions.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"
#include "engine/zel/graphics/rendering/best_candidate_sample_sets.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class best_candidate_offset_texture {
public:
    static constexpr std::int32_t side = 4;
    static constexpr std::int32_t slice_count = 32;
    static constexpr std::int32_t set_count = side * side;
    static constexpr std::size_t slice_bytes = side * side * 4;

    explicit best_candidate_offset_texture(graphics::device& device);

    native_resource resource() const { return texture_->native(); }
    resource_view_desc view() const { return view_; }
    const std::shared_ptr<graphics::texture>& texture() const { return texture_; }

private:
    std::shared_ptr<graphics::texture> texture_;
    resource_view_desc view_;
};

// The 16 sets of 32 points dealt from the 512 best-candidate points: set i
// starts with point i, then in turns every set takes the remaining point
// farthest from it.
std::vector<point_set> deal_offset_sets(point_set points);

// The sets as placed on the 4x4 torus: grid[column][row].
sample_grid offset_grid();

// The four bytes of a point: x and y as SNORM, then (|p| + 0.2) / 1.2.
std::array<std::uint8_t, 4> encode_offset(const sample_point& p);

// All 32 slices, each 4x4 texels of 4 bytes (row pitch 16), slice order.
std::vector<std::uint8_t> offset_texels();

}  // namespace zel::graphics::rendering
