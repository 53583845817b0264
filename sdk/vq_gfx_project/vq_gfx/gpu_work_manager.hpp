#pragma once
// The owner of a backend's work pools: creates and destroys them and waits
// until every pool's submitted work has completed. Pools die with their
// manager.
//
// The virtual operations keep their slot order and throw std::logic_error
// "not implemented" here.
#include <cstdint>

namespace vq_gfx {

class command_queue;
class gpu_work_pool;

class gpu_work_manager {
public:
    virtual ~gpu_work_manager() = default;
    // A pool for `queue` with command buffers for `thread_count` recording
    // threads (0 means gpu_work_pool::default_thread_count). `reserved` is not
    // read; `shared_fence` asks for a fence another device can open.
    virtual gpu_work_pool* create_pool(command_queue& queue, std::uint32_t thread_count, std::uint32_t reserved,
                                       bool shared_fence);
    virtual void destroy_pool(gpu_work_pool* pool);
    // Waits on every pool.
    virtual void wait_all();
};

}  // namespace vq_gfx
