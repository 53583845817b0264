#include "engine/zel/dx/dx_shader_creation_task.hpp"

#include "engine/zel/dx/dx_shader_compiler.hpp"
#include "engine/zel/dx/native_shader.hpp"
#include "engine/zel/graphics/shader_reflection.hpp"

namespace zel::graphics::dx {

dx_shader_creation_task::dx_shader_creation_task(native_shader& record,
                                                 std::shared_ptr<const dx_shader_compiler> compiler,
                                                 shader_type stage, std::string source, std::string entry_point,
                                                 std::string name, compilation_warning_mode warning_mode,
                                                 compilation_profile_mode profile_mode, concurrent::task_sink* sink)
    : record_(&record),
      compiler_(std::move(compiler)),
      stage_(stage),
      source_(std::move(source)),
      entry_point_(std::move(entry_point)),
      name_(std::move(name)),
      warning_mode_(warning_mode),
      profile_mode_(profile_mode),
      sink_(sink) {
    dependents_.reserve(10);
}

void dx_shader_creation_task::execute() {
    std::lock_guard guard(lock_);
    if (!record_) return;
    if (!record_->is_ready()) {
        record_->bytecode = std::make_unique<shader_bytecode>(
            compiler_->compile_shader(source_, entry_point_, stage_, name_, warning_mode_, profile_mode_));
        record_->reflection = compiler_->reflect_shader(*record_->bytecode, name_, entry_point_);
        record_->ready.exchange(1, std::memory_order_acq_rel);
    }
    if (!sink_) return;
    for (const auto& dependent : dependents_) {
        std::shared_ptr<concurrent::task> copy = dependent;
        sink_->push(std::move(copy));
    }
}

void dx_shader_creation_task::register_dependent(const std::shared_ptr<concurrent::task>& dependent) {
    std::lock_guard guard(lock_);
    dependents_.push_back(dependent);
}

void dx_shader_creation_task::detach() {
    std::lock_guard guard(lock_);
    record_ = nullptr;
}

}  // namespace zel::graphics::dx
