#pragma once
// The GPU particle buffers every particle system shares: the particle data,
// the alive and dead index lists and the source of the command list that
// turns the simulation's unordered-access results into draw inputs. The
// rendering tools own one set.
#include "engine/zel/graphics/rendering/task_data_source.hpp"

namespace zel::graphics {
class buffer;
class command_list;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

class particle_simulation_buffer_set {
public:
    virtual ~particle_simulation_buffer_set() = default;
    virtual buffer& particle_data_buffer() = 0;
    virtual buffer& particle_alive_indices_buffer() = 0;
    virtual buffer& particle_dead_indices_buffer() = 0;
    // Asked once per frame by the frame graph, before the particle draws.
    virtual task_data_source<command_list>& particle_uav_to_indirect_argument_state_source() = 0;
};

}  // namespace zel::graphics::rendering
