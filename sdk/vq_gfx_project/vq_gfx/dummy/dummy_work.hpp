#pragma once
// The dummy backend's work objects: submission and waiting complete at once.
#include <memory>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/dummy/dummy_command_buffer.hpp"
#include "sdk/vq_gfx_project/vq_gfx/gpu_work_manager.hpp"
#include "sdk/vq_gfx_project/vq_gfx/gpu_work_packet.hpp"
#include "sdk/vq_gfx_project/vq_gfx/gpu_work_pool.hpp"

namespace vq_gfx {

class dummy_gpu_work_packet final : public gpu_work_packet {
public:
    void add(command_buffer*) override {}
    std::uint64_t count() const override { return 0; }
    void submit(std::uint32_t) override {}
    void submit() override {}
    void set_dependencies(const std::vector<gpu_work_packet*>&) override {}
    bool is_submitted() const override { return true; }
    bool is_complete() const override { return true; }
    void wait() override {}
    bool wait(std::uint32_t) override { return true; }
};

class dummy_gpu_work_pool final : public gpu_work_pool {
public:
    // The one embedded command buffer, for every thread.
    command_buffer* acquire_command_buffer(std::uint32_t) override { return &command_buffer_; }
    gpu_work_packet* create_packet(bool, bool) override { return &packet_; }
    bool is_complete() const override { return true; }
    void wait() override {}
    void reset() override {}
    void wait_and_reset() override {}
    std::string name() const override { return "Dummy work pool"; }

private:
    dummy_gpu_work_packet packet_;
    dummy_command_buffer command_buffer_;
};

class dummy_work_manager final : public gpu_work_manager {
public:
    gpu_work_pool* create_pool(command_queue&, std::uint32_t, std::uint32_t, bool) override;
    // A pool this manager does not hold is ignored.
    void destroy_pool(gpu_work_pool* pool) override;
    void wait_all() override {}

private:
    std::vector<std::unique_ptr<dummy_gpu_work_pool>> pools_;
};

}  // namespace vq_gfx
