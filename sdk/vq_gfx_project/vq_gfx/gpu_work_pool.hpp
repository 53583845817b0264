#pragma once
// The command buffers and packets of one queue, typically one pool per frame
// in flight and per queue. Worker threads take command buffers with their own
// thread index and record them concurrently; creating packets, submitting,
// waiting and resetting happen on one thread. The pool's fence is its only
// synchronisation with the GPU, and callers wait before they reset.
//
// The virtual operations keep their slot order. All but name throw
// std::logic_error "not implemented" here.
#include <cstdint>
#include <string>

namespace vq_gfx {

class command_buffer;
class gpu_work_packet;

class gpu_work_pool {
public:
    // Recording threads of a pool created with a thread count of 0.
    static constexpr std::uint32_t default_thread_count = 8;
    // The thread count a pool gets for the count it was asked for.
    static constexpr std::uint32_t effective_thread_count(std::uint32_t requested) {
        return requested == 0 ? default_thread_count : requested;
    }

    virtual ~gpu_work_pool() = default;
    // The next free command buffer of the thread's set, reset and open for
    // recording; it stays in use until the pool is reset.
    virtual command_buffer* acquire_command_buffer(std::uint32_t thread_index);
    // A new empty packet owned by the pool; when either flag is set the packet
    // signals the pool's fence after its command buffers when submitted.
    virtual gpu_work_packet* create_packet(bool first, bool second);
    // True without packets, or once the fence reached the last value handed out.
    virtual bool is_complete() const;
    virtual void wait();
    // Destroys the packets and frees every command buffer; does not wait.
    virtual void reset();
    virtual void wait_and_reset();
    // Empty here.
    virtual std::string name() const;
};

}  // namespace vq_gfx
