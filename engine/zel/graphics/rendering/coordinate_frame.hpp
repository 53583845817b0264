#pragma once
// The placement of a thing of the scene at the current frame's time: its
// local-to-world matrix, the inverse, and whether it can change over time.
#include "engine/zel/graphics/rendering/transformation.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/observable.hpp"

namespace zel::graphics::rendering {

class coordinate_frame {
public:
    virtual ~coordinate_frame() = default;
    virtual const math::matrix4& local_to_world() = 0;
    // The inverse of local_to_world.
    virtual const math::matrix4& world_to_local() = 0;
    // False: users may treat the frame as static.
    virtual bool is_time_dependent() const = 0;
};

// A frame that tells its observers when it was re-evaluated or changed.
class observable_coordinate_frame : public coordinate_frame {
public:
    virtual observable<coordinate_frame_changed>& changed_observable() = 0;
};

}  // namespace zel::graphics::rendering
