// The device's pipeline-state and shader creation, and its resource factory.
#include "engine/zel/concurrent/concurrency_tools.hpp"
#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/dx_pso_compiler.hpp"
#include "engine/zel/dx/dx_pso_creation_task.hpp"
#include "engine/zel/dx/dx_resource_factory.hpp"
#include "engine/zel/dx/dx_shader_creation_task.hpp"
#include "engine/zel/dx/native_shader.hpp"
#include "engine/zel/graphics/shading_program.hpp"

namespace zel::graphics::dx {
namespace {

void register_with(const shading_program& program, shading_program::slot slot,
                   const std::shared_ptr<concurrent::task>& task) {
    const stage_shader* shader = program.stage(slot);
    if (shader && shader->native() && shader->native()->creation_task)
        shader->native()->creation_task->register_dependent(task);
}

}  // namespace

void dx_device::create_pso_compiler(const dx_device_creation_parameters& parameters) {
    m_pso_compiler = std::make_unique<dx_pso_compiler>(m_native.device.get(),
                                                       static_cast<std::uint32_t>(m_afr.node_count),
                                                       parameters.cache_folder, parameters.enable_pso_cache,
                                                       m_empty_root_signature.get());
}

void dx_device::release_pipeline_objects() {
    // The factory's states and tables go back through this device, so they
    // go first; creation tasks still queued hold the shader compiler.
    m_resource_factory.reset();
    m_pso_compiler.reset();
}

bool dx_device::deferred_creation() const {
    return m_multi_threaded_creation && m_concurrency_tools && *m_concurrency_tools;
}

concurrent::task_sink* dx_device::creation_sink() const {
    return m_concurrency_tools && *m_concurrency_tools ? m_concurrency_tools->get() : nullptr;
}

void dx_device::start_pipeline_creation(const std::shared_ptr<concurrent::task>& task, const shading_program* program,
                                        std::span<const shading_program::slot> stages) {
    m_creation_loop->add(1);
    if (!deferred_creation()) {
        task->execute();
        return;
    }
    ZEL_GRAPHICS_CHECK_MESSAGE(program != nullptr, "A pipeline state needs a program.");
    // Each shader pushes the task again when it is compiled; the task
    // compiles once all are.
    for (auto slot : stages) register_with(*program, slot, task);
    std::shared_ptr<concurrent::task> queued = task;
    creation_sink()->push(std::move(queued));
}

void dx_device::create_graphics_pipeline_state(const graphics_pipeline_state_desc& desc, pipeline_state& target) {
    start_pipeline_creation(std::make_shared<dx_graphics_pso_creation_task>(*m_pso_compiler, desc, creation_sink(),
                                                                            *m_creation_loop, target),
                            desc.program, graphics_stage_slots);
}

void dx_device::create_compute_pipeline_state(const compute_pipeline_state_desc& desc, pipeline_state& target) {
    start_pipeline_creation(std::make_shared<dx_compute_pso_creation_task>(*m_pso_compiler, desc, creation_sink(),
                                                                           *m_creation_loop, target),
                            desc.program, compute_stage_slots);
}

native_shader* dx_device::create_shader(shader_type stage, const std::string& source, const std::string& entry_point,
                                        const std::string& name, compilation_warning_mode warning_mode,
                                        compilation_profile_mode profile_mode) {
    auto record = std::make_unique<native_shader>();
    record->creation_task = std::make_shared<dx_shader_creation_task>(
        *record, m_shader_compiler, stage, source, entry_point, name, warning_mode, profile_mode, creation_sink());
    if (deferred_creation()) {
        std::shared_ptr<concurrent::task> task = record->creation_task;
        creation_sink()->push(std::move(task));
    } else {
        record->creation_task->execute();
    }
    return record.release();
}

void dx_device::destroy_shader(native_shader* shader) {
    if (!shader) return;
    if (shader->creation_task) shader->creation_task->detach();
    delete shader;
}

graphics::resource_factory& dx_device::resource_factory() {
    if (!m_resource_factory) m_resource_factory = std::make_unique<dx_resource_factory>(*this);
    return *m_resource_factory;
}

}  // namespace zel::graphics::dx
