#pragma once
// The tasks that build pipeline states on the worker threads. A task is
// pushed once by the device and again by each shader of its program when
// that shader is compiled; runs that find a shader not ready do nothing, and
// of the runs that find them all ready only the first compiles. Completion
// is reported to the device's main-thread loop, whose counter the device's
// wait_for_deferred_creation waits on.
#include <array>
#include <atomic>
#include <cstdint>

#include "engine/zel/concurrent/main_thread_task_loop.hpp"
#include "engine/zel/concurrent/task.hpp"
#include "engine/zel/concurrent/task_sink.hpp"
#include "engine/zel/graphics/pipeline_state_desc.hpp"
#include "engine/zel/graphics/shading_program.hpp"

namespace zel::graphics {
class pipeline_state;
}

namespace zel::graphics::dx {

class dx_pso_compiler;

// What both task kinds share: the single compile and its completion.
class dx_pso_creation_task_base : public concurrent::task {
public:
    int priority() const override { return 0; }
    bool started() const { return m_started.load() != 0; }

protected:
    // `sink` may be null when there are no concurrency tools; completion
    // then lowers the loop's counter directly.
    dx_pso_creation_task_base(const dx_pso_compiler& compiler, concurrent::task_sink* sink,
                              concurrent::main_thread_task_loop& loop, pipeline_state& target);
    // Runs `compile` once, when `ready`; the pending count is released
    // whether it succeeds or throws, so a failure never leaves the wait for
    // deferred creation spinning.
    template <class Compile>
    void run_once(bool ready, Compile&& compile);

    const dx_pso_compiler* m_compiler;
    concurrent::task_sink* m_sink;
    concurrent::main_thread_task_loop* m_loop;
    pipeline_state* m_target;

private:
    void report_completion();

    std::atomic<std::uint8_t> m_started{0};
};

class dx_graphics_pso_creation_task final : public dx_pso_creation_task_base {
public:
    dx_graphics_pso_creation_task(const dx_pso_compiler& compiler, const graphics_pipeline_state_desc& desc,
                                  concurrent::task_sink* sink, concurrent::main_thread_task_loop& loop,
                                  pipeline_state& target);
    void execute() override;

private:
    graphics_pipeline_state_desc m_desc;
};

class dx_compute_pso_creation_task final : public dx_pso_creation_task_base {
public:
    dx_compute_pso_creation_task(const dx_pso_compiler& compiler, const compute_pipeline_state_desc& desc,
                                 concurrent::task_sink* sink, concurrent::main_thread_task_loop& loop,
                                 pipeline_state& target);
    void execute() override;

private:
    compute_pipeline_state_desc m_desc;
};

// The program stages a graphics (or compute) pipeline state is built from.
inline constexpr std::array<shading_program::slot, 5> graphics_stage_slots{
    shading_program::vertex_slot, shading_program::hull_slot, shading_program::domain_slot,
    shading_program::geometry_slot, shading_program::pixel_slot};
inline constexpr std::array<shading_program::slot, 1> compute_stage_slots{shading_program::compute_slot};

// Whether every present stage of the program's graphics (or compute)
// shaders has been compiled.
bool graphics_stages_ready(const shading_program& program);
bool compute_stage_ready(const shading_program& program);

}  // namespace zel::graphics::dx
