#include "engine/zel/dx/dx_pso_creation_task.hpp"

#include "engine/zel/dx/dx_pso_compiler.hpp"
#include "engine/zel/dx/native_shader.hpp"
#include "engine/zel/graphics/shading_program.hpp"

namespace zel::graphics::dx {
namespace {

bool stage_ready(const shading_program& program, shading_program::slot slot) {
    const stage_shader* shader = program.stage(slot);
    return !shader || !shader->native() || shader->native()->is_ready();
}

}  // namespace

bool graphics_stages_ready(const shading_program& program) {
    for (auto slot : graphics_stage_slots)
        if (!stage_ready(program, slot)) return false;
    return true;
}

bool compute_stage_ready(const shading_program& program) { return stage_ready(program, shading_program::compute_slot); }

dx_pso_creation_task_base::dx_pso_creation_task_base(const dx_pso_compiler& compiler, concurrent::task_sink* sink,
                                                     concurrent::main_thread_task_loop& loop, pipeline_state& target)
    : m_compiler(&compiler), m_sink(sink), m_loop(&loop), m_target(&target) {}

template <class Compile>
void dx_pso_creation_task_base::run_once(bool ready, Compile&& compile) {
    if (!ready) return;
    std::uint8_t expected = 0;
    if (!m_started.compare_exchange_strong(expected, 1)) return;
    try {
        compile();
    } catch (...) {
        report_completion();
        throw;
    }
    report_completion();
}

void dx_pso_creation_task_base::report_completion() {
    if (!m_sink) {
        m_loop->add(-1);
        return;
    }
    std::shared_ptr<concurrent::main_thread_task_loop::exit_task> exit = m_loop->get_exit_task();
    exit->dispatch(*m_sink);
}

dx_graphics_pso_creation_task::dx_graphics_pso_creation_task(const dx_pso_compiler& compiler,
                                                             const graphics_pipeline_state_desc& desc,
                                                             concurrent::task_sink* sink,
                                                             concurrent::main_thread_task_loop& loop,
                                                             pipeline_state& target)
    : dx_pso_creation_task_base(compiler, sink, loop, target), m_desc(desc) {}

void dx_graphics_pso_creation_task::execute() {
    run_once(!m_desc.program || graphics_stages_ready(*m_desc.program),
             [this] { m_compiler->compile(m_desc, *m_target); });
}

dx_compute_pso_creation_task::dx_compute_pso_creation_task(const dx_pso_compiler& compiler,
                                                           const compute_pipeline_state_desc& desc,
                                                           concurrent::task_sink* sink,
                                                           concurrent::main_thread_task_loop& loop,
                                                           pipeline_state& target)
    : dx_pso_creation_task_base(compiler, sink, loop, target), m_desc(desc) {}

void dx_compute_pso_creation_task::execute() {
    run_once(!m_desc.program || compute_stage_ready(*m_desc.program),
             [this] { m_compiler->compile(m_desc, *m_target); });
}

}  // namespace zel::graphics::dx
