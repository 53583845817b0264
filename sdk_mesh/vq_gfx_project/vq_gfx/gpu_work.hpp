#pragma once
// Submission and completion: a manager makes per-thread pools of command
// buffers for a queue; a pool hands out recording command buffers and work
// packets; a packet collects closed command buffers and is submitted as one
// unit. Slots without a body in an implementation throw std::logic_error
// "not implemented".
#include <cstdint>
#include <string>

namespace vq_gfx {
inline namespace mesh {

class command_buffer;
class command_queue;
class gpu_work_pool;

class gpu_work_packet {
public:
    virtual ~gpu_work_packet() = default;
    virtual void add(command_buffer* buffer);
    // Command buffers added so far.
    virtual std::uint32_t size() const;
    virtual void submit();
    // submit() here.
    virtual void execute();
    // Packets whose completion the queue waits for before running this one.
    virtual void wait_for(gpu_work_packet* packet);
    virtual bool is_submitted() const;
    virtual bool is_complete() const;
    // No time limit.
    virtual void wait();
    // Whether the work completed within the time.
    virtual bool wait(std::uint32_t milliseconds);
};

class gpu_work_pool {
public:
    virtual ~gpu_work_pool() = default;
    // An available command buffer of that thread, reset and recording.
    virtual mesh::command_buffer* command_buffer(std::uint32_t thread_index);
    virtual gpu_work_packet* create_work_packet();
    // All submitted packets have finished.
    virtual bool is_complete() const;
    virtual void wait();
    // Recycles command buffers and packets; the work must be complete.
    virtual void reset();
    // wait(), then reset().
    virtual void wait_and_reset();
    // Empty here.
    virtual std::string name() const;
};

class gpu_work_manager {
public:
    virtual ~gpu_work_manager() = default;
    // thread_count 0 means 8.
    virtual gpu_work_pool* create_pool(command_queue* queue, std::uint32_t thread_count, std::uint32_t reserved,
                                       bool shared);
    virtual void release_pool(gpu_work_pool* pool);
    // Until the submitted work of every pool has completed.
    virtual void wait_idle();
};

// The dummy backend's manager: no pools, nothing to wait for.
class dummy_work_manager final : public gpu_work_manager {
public:
    gpu_work_pool* create_pool(command_queue*, std::uint32_t, std::uint32_t, bool) override { return nullptr; }
    void release_pool(gpu_work_pool*) override {}
    void wait_idle() override {}
};

}  // namespace mesh
}  // namespace vq_gfx
