#pragma once
// The device's record of one shader: what its creation task fills in. The
// ready flag is set last, after the bytecode and reflection are in place,
// so a pipeline task that reads it set may use both.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/shader_bytecode.hpp"

namespace zel::graphics {

class shader_reflection;
namespace dx {
class dx_shader_creation_task;
}

struct native_shader {
    std::shared_ptr<dx::dx_shader_creation_task> creation_task;
    std::unique_ptr<shader_bytecode> bytecode;
    std::shared_ptr<const shader_reflection> reflection;
    std::atomic<std::uint8_t> ready{0};

    bool is_ready() const { return ready.load(std::memory_order_acquire) != 0; }
};

}  // namespace zel::graphics
