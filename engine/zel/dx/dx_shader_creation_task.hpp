#pragma once
// Compiles one shader, on a worker thread or at once, and then pushes the
// pipeline-state tasks that wait for it. Registration and completion take
// the same lock, so a pipeline task registered before the shader is done is
// pushed by it, and one registered after sees the shader ready.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/zel/concurrent/task.hpp"
#include "engine/zel/concurrent/task_sink.hpp"
#include "engine/zel/graphics/shader_type.hpp"

namespace zel::graphics {
struct native_shader;
}

namespace zel::graphics::dx {

class dx_shader_compiler;

class dx_shader_creation_task final : public concurrent::task {
public:
    // `sink` may be null when creation is not deferred.
    dx_shader_creation_task(native_shader& record, std::shared_ptr<const dx_shader_compiler> compiler,
                            shader_type stage, std::string source, std::string entry_point, std::string name,
                            compilation_warning_mode warning_mode, compilation_profile_mode profile_mode,
                            concurrent::task_sink* sink);

    // Compiles and reflects unless the record is ready, then pushes every
    // registered dependent. A failure leaves the record not ready and
    // propagates.
    void execute() override;
    int priority() const override { return 0; }

    // Adds a pipeline task to push whenever this task has run.
    void register_dependent(const std::shared_ptr<concurrent::task>& dependent);
    // Called before the record is freed: waits for a compilation in
    // progress, and a later run (the task may still be queued) does nothing.
    void detach();

    const std::string& name() const { return name_; }

private:
    native_shader* record_;
    std::shared_ptr<const dx_shader_compiler> compiler_;
    shader_type stage_;
    std::string source_;
    std::string entry_point_;
    std::string name_;
    compilation_warning_mode warning_mode_;
    compilation_profile_mode profile_mode_;
    std::vector<std::shared_ptr<concurrent::task>> dependents_;
    std::mutex lock_;
    concurrent::task_sink* sink_;
};

}  // namespace zel::graphics::dx
