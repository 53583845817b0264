#pragma once
// The GPU buffers of a fluid's diffuse particles, made once: the parked
// starting positions (also kept as a copy source for resets), the counters
// with their reset copy and read-back, the position, velocity and
// parent-index chains, the indirect arguments and the two tables over the
// counters and the arguments.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/rendering/buffer_chain.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/unordered_target_table.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::physics::sph {

class diffuse_fluid_buffers {
public:
    static constexpr std::int32_t counter_bytes = 32;
    static constexpr std::int32_t indirect_argument_bytes = 32;

    // Creates everything in order with `capacity` particles (the device's
    // errors pass on; what was made is released).
    diffuse_fluid_buffers(graphics::device& device, std::int32_t capacity);
    diffuse_fluid_buffers(const diffuse_fluid_buffers&) = delete;
    diffuse_fluid_buffers& operator=(const diffuse_fluid_buffers&) = delete;

    std::int32_t capacity() const { return capacity_; }
    buffer& initial_positions() const { return *initial_positions_; }
    buffer& counter_readback() const { return *counter_readback_; }
    buffer& counter_reset() const { return *counter_reset_; }
    buffer& counters() const { return *counters_; }
    buffer_chain& positions() const { return *positions_; }
    buffer_chain& velocities() const { return *velocities_; }
    // The parent-index metachain: two chains and the current one's index.
    buffer_chain& parent_indices(std::size_t chain) const { return *parent_indices_.at(chain); }
    std::int32_t& current_parent_chain() { return current_parent_chain_; }
    buffer& indirect_arguments() const { return *indirect_arguments_; }
    const unordered_target_table& unordered_table() const { return *unordered_table_; }
    const resource_table& shader_resource_table() const { return *resource_table_; }

private:
    std::int32_t capacity_;
    std::unique_ptr<buffer> initial_positions_;
    std::unique_ptr<buffer> counter_readback_;
    std::unique_ptr<buffer> counter_reset_;
    std::unique_ptr<buffer> counters_;
    std::unique_ptr<buffer_chain> positions_;
    std::unique_ptr<buffer_chain> velocities_;
    std::array<std::unique_ptr<buffer_chain>, 2> parent_indices_;
    std::int32_t current_parent_chain_ = 0;
    std::unique_ptr<buffer> indirect_arguments_;
    std::unique_ptr<unordered_target_table> unordered_table_;
    std::unique_ptr<resource_table> resource_table_;
};

}  // namespace zel::graphics::physics::sph
