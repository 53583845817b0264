#pragma once
// The GPU particle buffers every particle system shares: the particle data,
// the alive and dead index lists and the source of the indirect arguments
// made from the unordered-access counts. The rendering tools own one set.
namespace zel::graphics {
class buffer;
}

namespace zel::graphics::rendering {

class uav_to_indirect_argument_state_source;

class particle_simulation_buffer_set {
public:
    virtual ~particle_simulation_buffer_set() = default;
    virtual buffer& particle_data_buffer() = 0;
    virtual buffer& particle_alive_indices_buffer() = 0;
    virtual buffer& particle_dead_indices_buffer() = 0;
    virtual uav_to_indirect_argument_state_source& particle_uav_to_indirect_argument_state_source() = 0;
};

}  // namespace zel::graphics::rendering
