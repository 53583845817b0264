#pragma once
// A batch of closed command buffers submitted to a pool's queue together and
// waited on together. Created empty by its pool, filled, submitted once, and
// destroyed by the pool's reset.
//
// The virtual operations keep their slot order. All but submit (hints) throw
// std::logic_error "not implemented" here.
#include <cstdint>
#include <vector>

namespace vq_gfx {

class command_buffer;

class gpu_work_packet {
public:
    // Packets hold at most this many command buffers; add does not check, so
    // callers must not add more.
    static constexpr std::uint64_t capacity = 32;
    // A timed wait without a limit.
    static constexpr std::uint32_t no_time_limit = 0xFFFFFFFFu;

    virtual ~gpu_work_packet() = default;
    // Appends a closed command buffer; adding order is execution order.
    virtual void add(command_buffer* buffer);
    virtual std::uint64_t count() const;
    // The hints are not read: forwards to submit ().
    virtual void submit(std::uint32_t hints);
    // Executes the command buffers on the pool's queue after the dependencies
    // complete. Submitting twice is an error.
    virtual void submit();
    // Packets whose completion the queue waits for on the GPU before this
    // one executes; replaces an earlier list.
    virtual void set_dependencies(const std::vector<gpu_work_packet*>& dependencies);
    virtual bool is_submitted() const;
    // False until submitted.
    virtual bool is_complete() const;
    // Waits without a time limit.
    virtual void wait();
    // True when the packet completed within `milliseconds`.
    virtual bool wait(std::uint32_t milliseconds);
};

}  // namespace vq_gfx
