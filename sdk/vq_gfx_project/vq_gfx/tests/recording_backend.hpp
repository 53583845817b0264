#pragma once
// A small implementation of the graphics interfaces that records the calls
// made on it, so tests can check what the base classes' conveniences call and
// in which order, and drive a whole record-and-submit flow without a GPU.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/command_buffer.hpp"
#include "sdk/vq_gfx_project/vq_gfx/gpu_work_packet.hpp"
#include "sdk/vq_gfx_project/vq_gfx/gpu_work_pool.hpp"

namespace vq_gfx::testing {

using call_log = std::vector<std::string>;

class recording_queue : public command_queue {
public:
    explicit recording_queue(std::uint32_t kind) : kind(kind) {}
    std::uint32_t type() const override { return kind; }
    std::uint32_t kind;
};

class recording_command_buffer : public command_buffer {
public:
    recording_command_buffer(call_log& log, std::uint32_t kind) : log(log), kind(kind) {}

    using command_buffer::begin_compute_pass;
    using command_buffer::begin_ray_tracing_pass;
    using command_buffer::begin_render_pass;
    using command_buffer::dispatch;
    using command_buffer::pipeline_barrier;

    std::uint32_t type() const override { return kind; }
    void close() override {
        closed = true;
        log.push_back("close");
    }
    void set_name(const char* name) override { log.push_back(std::string("set_name ") + name); }
    void set_marker(const char* text) override { log.push_back(std::string("set_marker ") + text); }
    void begin_event(const char* text) override { log.push_back(std::string("begin_event ") + text); }
    void end_event() override { log.push_back("end_event"); }

    void pipeline_barrier(const vq_gfx::pipeline_barrier& barrier) override {
        log.push_back("pipeline_barrier " + std::to_string(barrier.texture_barrier_count) + " " +
                      std::to_string(barrier.buffer_barrier_count));
    }
    void activate_bindings(binding_layout_handle layout) override {
        log.push_back("activate_bindings " + std::to_string(layout.value) + " mode " +
                      std::to_string(static_cast<int>(mode)));
    }
    void begin_compute_pass() override {
        mode = execution_mode::compute;
        log.push_back("begin_compute_pass");
    }
    void begin_ray_tracing_pass() override {
        mode = execution_mode::compute;
        log.push_back("begin_ray_tracing_pass");
    }
    void begin_render_pass(framebuffer_handle framebuffer) override {
        mode = execution_mode::graphics;
        log.push_back("begin_render_pass " + std::to_string(framebuffer.value));
    }
    void dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) override {
        log.push_back("dispatch " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
    }

    call_log& log;
    std::uint32_t kind;
    execution_mode mode = execution_mode::none;
    bool closed = false;
};

class recording_packet : public gpu_work_packet {
public:
    explicit recording_packet(call_log& log) : log(log) {}

    using gpu_work_packet::submit;
    using gpu_work_packet::wait;

    void add(command_buffer* buffer) override { buffers.push_back(buffer); }
    std::uint64_t count() const override { return buffers.size(); }
    void submit() override {
        submitted = true;
        log.push_back("submit " + std::to_string(buffers.size()));
    }
    bool is_submitted() const override { return submitted; }
    bool is_complete() const override { return submitted; }

    call_log& log;
    std::vector<command_buffer*> buffers;
    bool submitted = false;
};

class recording_pool : public gpu_work_pool {
public:
    recording_pool(call_log& log, command_queue& queue, std::uint32_t thread_count) : log(log), queue(queue) {
        for (std::uint32_t i = 0; i < effective_thread_count(thread_count); ++i)
            per_thread.push_back(std::make_unique<recording_command_buffer>(log, queue.type()));
    }

    command_buffer* acquire_command_buffer(std::uint32_t thread_index) override {
        log.push_back("acquire_command_buffer " + std::to_string(thread_index));
        return per_thread.at(thread_index).get();
    }
    gpu_work_packet* create_packet(bool first, bool second) override {
        log.push_back(std::string("create_packet ") + (first ? "1" : "0") + (second ? "1" : "0"));
        packets.push_back(std::make_unique<recording_packet>(log));
        return packets.back().get();
    }
    void wait() override { log.push_back("pool wait"); }
    void reset() override {
        log.push_back("pool reset");
        packets.clear();
    }
    void wait_and_reset() override {
        wait();
        reset();
    }

    call_log& log;
    command_queue& queue;
    std::vector<std::unique_ptr<recording_command_buffer>> per_thread;
    std::vector<std::unique_ptr<recording_packet>> packets;
};

class recording_work_manager : public gpu_work_manager {
public:
    explicit recording_work_manager(call_log& log) : log(log) {}

    gpu_work_pool* create_pool(command_queue& queue, std::uint32_t thread_count, std::uint32_t,
                               bool shared_fence) override {
        log.push_back("create_pool " + std::to_string(thread_count) + (shared_fence ? " shared" : ""));
        pools.push_back(std::make_unique<recording_pool>(log, queue, thread_count));
        return pools.back().get();
    }
    void destroy_pool(gpu_work_pool* pool) override {
        log.push_back("destroy_pool");
        std::erase_if(pools, [pool](const auto& kept) { return kept.get() == pool; });
    }

    call_log& log;
    std::vector<std::unique_ptr<recording_pool>> pools;
};

// Creates handles counting from 0 per kind and records every call.
class recording_backend : public backend {
public:
    using backend::create_binding_set;
    using backend::create_shader;
    using backend::universal_queue;

    std::string name() const override { return "recording"; }
    gpu_work_manager* work_manager() override { return &manager; }
    command_queue* universal_queue() override { return &universal; }

    shader_handle create_shader(shader_type type, const std::string& name, const shader_source_bundle& source,
                                const std::string& entry_point, const std::vector<std::string>& exports,
                                const binding_layout_desc* layout, std::uint32_t a, std::uint32_t b,
                                std::uint32_t c) override {
        shader_calls.push_back({type, name, source, entry_point, exports, layout, {a, b, c}});
        return shader_handle(shader_calls.size() - 1);
    }

    binding_set_handle create_binding_set(binding_layout_handle layout, const std::string& name) override {
        log.push_back("create_binding_set " + std::to_string(layout.value) + " " + name);
        return binding_set_handle(next_set++);
    }
    void update_binding_set(binding_set_handle set, const binding_set_contents& contents) override {
        log.push_back("update_binding_set " + std::to_string(set.value) + " " +
                      std::to_string(contents.textures.size()));
    }

    ray_tracing_pipeline_handle create_ray_tracing_pipeline(const ray_tracing_pipeline_state_desc& desc) override {
        log.push_back("create_ray_tracing_pipeline " + std::to_string(desc.max_recursion_depth));
        return 100 + next_pipeline++;
    }

    void format_support(resource_format format, std::uint32_t& texture_usage,
                        std::uint32_t& buffer_usage) const override {
        const auto found = texture_support.find(format);
        texture_usage = found == texture_support.end() ? 0 : found->second;
        // Buffer support must not matter to texture format choice.
        buffer_usage = 0xFFFFFFFFu;
        ++format_support_calls;
    }

    struct shader_call {
        shader_type type;
        std::string name;
        shader_source_bundle source;
        std::string entry_point;
        std::vector<std::string> exports;
        const binding_layout_desc* layout;
        std::vector<std::uint32_t> values;
    };

    call_log log;
    recording_queue universal{queue_kind::universal};
    recording_work_manager manager{log};
    std::vector<shader_call> shader_calls;
    std::map<resource_format, std::uint32_t> texture_support;
    mutable int format_support_calls = 0;
    std::uint64_t next_set = 0;
    std::uint64_t next_pipeline = 0;
};

}  // namespace vq_gfx::testing
