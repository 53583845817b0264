#pragma once
// The three GPU buffers all particle systems of a renderer share: the
// particle records, per-system dead lists (free slots) and per-system alive
// lists with each system's indirect draw arguments. Each system takes one
// range of each, once, while the scene is built; ranges are never given
// back. Allocation is lock-free, so systems may be built on several threads.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/rendering/particle_buffer_info.hpp"
#include "engine/zel/graphics/rendering/particle_simulation_buffer_set.hpp"
#include "engine/zel/graphics/unordered_target_table.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class particle_simulation_buffer;

namespace detail {

// The per-frame command list that moves the simulation's results into the
// states the particle draws read: the data buffer to a shader resource, the
// alive lists to indirect arguments and shader resource.
class particle_uav_to_indirect_argument_state_source : public task_data_source<command_list> {
public:
    particle_uav_to_indirect_argument_state_source(particle_simulation_buffer& owner,
                                                   std::unique_ptr<command_list> list);
    ~particle_uav_to_indirect_argument_state_source() override;

    // Re-records the one list (both transitions in one call) and returns
    // it closed. Called once per frame, on one thread.
    command_list* data() override;

private:
    particle_simulation_buffer* owner_;
    std::unique_ptr<command_list> list_;
};

}  // namespace detail

class particle_simulation_buffer final : public particle_simulation_buffer_set {
public:
    static constexpr std::int32_t data_buffer_bytes = 50331648;  // 48 MiB
    static constexpr std::int32_t dead_indices_buffer_bytes = 3145728;
    static constexpr std::int32_t alive_indices_buffer_bytes = 3145728;
    // Unordered-access counters sit on page boundaries.
    static constexpr std::int32_t page_bytes = 4096;

    static constexpr resource_state unordered_access = 8;
    static constexpr resource_state non_pixel_shader_resource = 64;
    static constexpr resource_state indirect_argument_and_shader_resource = 576;

    // Makes the three buffers (all zero but the alive buffer's indirect
    // argument pattern at every page boundary), the table of whole-buffer
    // views and the state source with its closed command list. The device's
    // errors pass on; what was made is released.
    explicit particle_simulation_buffer(graphics::device& device);
    ~particle_simulation_buffer() override;
    particle_simulation_buffer(const particle_simulation_buffer&) = delete;
    particle_simulation_buffer& operator=(const particle_simulation_buffer&) = delete;

    // Reserves `element_count` records of `element_size_in_bytes` bytes, a
    // dead list and an alive list with its draw arguments, and describes
    // them. A range that does not fit its buffer throws graphics_error
    // naming the check; the offsets already advanced stay advanced (the
    // space is lost). A negative count or a size below 1 is refused before
    // anything moves. Safe to call from several threads at once: callers
    // receive disjoint ranges.
    particle_buffer_info allocate(std::int32_t element_count, std::int32_t element_size_in_bytes);

    // One call with unordered-access barriers on the data buffer, then on
    // the dead-indices buffer: between dependent simulation passes.
    void add_uav_barriers(command_list& list) const;
    // The alive-indices buffer back to unordered access after the draws.
    void transition_alive_indices_to_uav(command_list& list) const;

    buffer& data_buffer() const { return *m_data_buffer; }
    buffer& dead_indices_buffer() const { return *m_dead_indices_buffer; }
    buffer& alive_indices_buffer() const { return *m_alive_indices_buffer; }
    // Entry 0 the alive buffer as four 32-bit words per element, entry 1 the
    // dead buffer as one word per element; used to reset the lists.
    const unordered_target_table& uav_table() const { return *m_uav_table; }
    detail::particle_uav_to_indirect_argument_state_source& state_source() const { return *m_state_source; }

    // The first free byte of each buffer.
    std::int32_t next_data_offset_in_bytes() const { return m_next_data_offset_in_bytes.load(); }
    std::int32_t next_dead_indices_offset_in_bytes() const { return m_next_dead_indices_offset_in_bytes.load(); }
    std::int32_t next_alive_indices_offset_in_bytes() const { return m_next_alive_indices_offset_in_bytes.load(); }

    buffer& particle_data_buffer() override { return *m_data_buffer; }
    buffer& particle_alive_indices_buffer() override { return *m_alive_indices_buffer; }
    buffer& particle_dead_indices_buffer() override { return *m_dead_indices_buffer; }
    task_data_source<command_list>& particle_uav_to_indirect_argument_state_source() override {
        return *m_state_source;
    }

private:
    // Released in the reverse of this order.
    std::unique_ptr<buffer> m_data_buffer;
    std::unique_ptr<buffer> m_dead_indices_buffer;
    std::unique_ptr<buffer> m_alive_indices_buffer;
    std::atomic<std::int32_t> m_next_data_offset_in_bytes{0};
    std::atomic<std::int32_t> m_next_dead_indices_offset_in_bytes{0};
    std::atomic<std::int32_t> m_next_alive_indices_offset_in_bytes{0};
    std::unique_ptr<unordered_target_table> m_uav_table;
    std::unique_ptr<detail::particle_uav_to_indirect_argument_state_source> m_state_source;
};

}  // namespace zel::graphics::rendering
