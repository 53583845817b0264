#pragma once
// Work submission on Direct3D 12: the manager owns the pools; a pool holds
// 64 command buffers per recording thread on that thread's allocator, the
// packets made since its last reset and one fence; a packet executes up to
// 32 command buffers on the pool's queue after the packets it depends on,
// and signals the pool's fence when asked to.
//
// Fence values come from the queue, so they rise by one per submission to
// that queue whichever pool submits. A packet's completion is visible only
// through a signal of its pool's fence at its value or above: waiting for a
// packet (or a pool) that no submitted signal can reach is refused with an
// error naming the pool, instead of blocking for ever.
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_command_buffer.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_command_queue.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_fence.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_fence_event.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_logical_device.hpp"
#include "sdk/vq_gfx_project/vq_gfx/gpu_work_manager.hpp"
#include "sdk/vq_gfx_project/vq_gfx/gpu_work_packet.hpp"
#include "sdk/vq_gfx_project/vq_gfx/gpu_work_pool.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dx12 {

class dx_gpu_work_pool;

class dx_gpu_work_packet final : public gpu_work_packet {
public:
    dx_gpu_work_packet(dx_gpu_work_pool& pool, bool signal);
    // Empty again, as if new; the pool reuses its packets after a reset.
    void recycle(bool signal);

    // Throws, naming the limit, past `capacity` command buffers.
    void add(command_buffer* buffer) override;
    std::uint64_t count() const override { return m_count; }
    using gpu_work_packet::submit;
    // Throws "Tried to execute work packet that was already submitted!" the
    // second time, and an error naming the dependency's pool when a
    // dependency is unsubmitted or its pool's fence will not be signalled
    // at its value.
    void submit() override;
    void set_dependencies(const std::vector<gpu_work_packet*>& dependencies) override;
    bool is_submitted() const override { return m_submitted; }
    bool is_complete() const override;
    void wait() override;
    // True at once for a packet never submitted.
    bool wait(std::uint32_t milliseconds) override;

    // 0 until submitted.
    std::uint64_t value() const { return m_value; }
    bool signals() const { return m_signal; }
    dx_gpu_work_pool& pool() const { return m_pool; }
    // The pool's fence, which the packet signals.
    const dx_fence& fence() const;

private:
    dx_gpu_work_pool& m_pool;
    std::array<dx_command_buffer*, capacity> m_buffers{};
    std::uint64_t m_count = 0;
    bool m_signal;
    bool m_submitted = false;
    std::uint64_t m_value = 0;
    // Made on the first wait that has to block: most packets are never
    // waited on one by one, and an event per packet would cost every frame.
    std::optional<dx_fence_event> m_event;
    std::vector<dx_gpu_work_packet*> m_dependencies;
};

class dx_gpu_work_pool final : public gpu_work_pool {
public:
    // Command buffers for `thread_count` threads (0: 8) on allocators of the
    // queue's list type; a shared pool's fence can be opened by another
    // adapter's device. `description` names the pool in errors. Throws the
    // failed-call report when an allocator or list cannot be made.
    dx_gpu_work_pool(dx_logical_device* device, dx_command_queue* queue, std::uint32_t thread_count, bool shared,
                     std::string description);
    ~dx_gpu_work_pool() override;

    // Throws for a thread index past the pool's threads, and the check report
    // "Ran out of command buffers to allocate" after 64 on one thread.
    command_buffer* acquire_command_buffer(std::uint32_t thread_index) override;
    gpu_work_packet* create_packet(bool first, bool second) override;
    bool is_complete() const override;
    // Throws, naming the pool, when its last submitted packet does not
    // signal.
    void wait() override;
    void reset() override;
    void wait_and_reset() override;

    dx_command_queue& queue() const { return *m_queue; }
    const dx_fence& fence() const { return m_fence; }
    dx_fence& fence() { return m_fence; }
    dx_logical_device& device() const { return *m_device; }
    std::uint32_t thread_count() const { return static_cast<std::uint32_t>(m_threads.size()); }
    // "work pool 2 (compute queue)": the pool in error messages.
    const std::string& description() const { return m_description; }
    // The largest value of a submitted packet; 0 when none.
    std::uint64_t high_water_value() const;
    // Whether a submitted packet of the pool signals its fence at `value` or
    // above.
    bool signal_reaches(std::uint64_t value) const;
    std::size_t packet_count() const { return m_packet_count; }

private:
    struct thread_specific_command_buffers {
        vq_platform::com_ptr<ID3D12CommandAllocator> allocator;
        std::vector<std::unique_ptr<dx_command_buffer>> buffers;
        std::vector<dx_command_buffer*> cmd_buffers_available;
        std::vector<dx_command_buffer*> in_use;
    };

    dx_logical_device* m_device;
    dx_command_queue* m_queue;
    std::vector<thread_specific_command_buffers> m_threads;
    // The packets made since the last reset are the first m_packet_count;
    // the rest wait to be reused, so that a frame allocates no packet.
    std::vector<std::unique_ptr<dx_gpu_work_packet>> m_packets;
    std::size_t m_packet_count = 0;
    dx_fence m_fence;
    dx_fence_event m_event;
    std::string m_description;
};

class dx_gpu_work_manager final : public gpu_work_manager {
public:
    explicit dx_gpu_work_manager(dx_logical_device* device);
    // Destroys the pools in creation order.
    ~dx_gpu_work_manager() override;

    // `queue` must be a dx_command_queue.
    gpu_work_pool* create_pool(command_queue& queue, std::uint32_t thread_count, std::uint32_t reserved,
                               bool shared_fence) override;
    // Throws "Tried to deallocate work pool that did not exist" for a pool it
    // does not hold.
    void destroy_pool(gpu_work_pool* pool) override;
    void wait_all() override;

    std::size_t pool_count() const { return m_pools.size(); }

private:
    std::list<dx_gpu_work_pool> m_pools;
    dx_logical_device* m_device;
    std::uint64_t m_pools_created = 0;
};

}  // namespace vq_gfx::dx12
