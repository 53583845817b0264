#pragma once
// A frame holding a copy of another frame's matrices, as an item's
// previous-frame placement. Reading it marks it in use, and only frames in
// use are kept up to date, so the copy costs nothing until somebody reads it.
#include "engine/zel/graphics/rendering/coordinate_frame.hpp"

namespace zel::graphics::rendering {

class cached_coordinate_frame : public observable_coordinate_frame {
public:
    const math::matrix4& local_to_world() override {
        in_use = true;
        return local_to_world_matrix;
    }
    const math::matrix4& world_to_local() override {
        in_use = true;
        return world_to_local_matrix;
    }
    bool is_time_dependent() const override { return time_dependent; }
    observable<coordinate_frame_changed>& changed_observable() override { return changed; }

    math::matrix4 local_to_world_matrix = math::matrix4::identity();
    math::matrix4 world_to_local_matrix = math::matrix4::identity();
    bool time_dependent = true;
    basic_observable<coordinate_frame_changed> changed;
    // Set by every read, never cleared.
    bool in_use = false;
};

}  // namespace zel::graphics::rendering
