#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"

namespace zel::graphics::rendering {

void item_coordinate_frame::update(float time) {
    if (frame.ever_evaluated() && previous->in_use) {
        previous->local_to_world_matrix = frame.local_to_world();
        previous->world_to_local_matrix = frame.world_to_local();
        previous->time_dependent = frame.is_time_dependent();
        previous->changed.notify(coordinate_frame_changed{});
    }
    frame.update(time);
}

}  // namespace zel::graphics::rendering
