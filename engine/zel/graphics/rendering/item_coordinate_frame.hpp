#pragma once
// The placement every scene item owns: the frame driven by its chain, and a
// copy of that frame as it stood at the previous update (for motion vectors
// and previous-view matrices).
#include <memory>
#include <string>

#include "engine/zel/graphics/rendering/cached_coordinate_frame.hpp"
#include "engine/zel/graphics/rendering/coordinate_frame_from_transformation.hpp"

namespace zel::graphics::rendering {

class item_coordinate_frame {
public:
    item_coordinate_frame(const std::string& name, const std::shared_ptr<chained_transformation>& chain,
                          const math::matrix4& initial_matrix)
        : frame(name, chain, initial_matrix) {}
    item_coordinate_frame(const item_coordinate_frame&) = delete;
    item_coordinate_frame& operator=(const item_coordinate_frame&) = delete;

    // Refreshes `previous` (once somebody has read it), then updates
    // `frame`. The inverse copied into `previous` can throw for a singular
    // frame.
    void update(float time);

    // References to an item's placement point here.
    coordinate_frame_from_transformation frame;
    std::shared_ptr<cached_coordinate_frame> previous = std::make_shared<cached_coordinate_frame>();
};

}  // namespace zel::graphics::rendering
