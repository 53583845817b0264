#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/dx_shader_compiler.hpp"

namespace zel::graphics::dx {

// Only a device with its shader cache enabled hands the compiler a cache
// root; the optimisation switch follows the workload's cache setting.
void dx_device::create_shader_compiler(globals& globals, const dx_device_creation_parameters& parameters) {
    m_shader_compiler = std::make_shared<dx_shader_compiler>(
        globals, *m_feature_level, parameters.log_registry, parameters.shader_dump_folder,
        parameters.enable_shader_cache ? parameters.cache_folder : std::string(), parameters.compiler_cache_flag);
}

}  // namespace zel::graphics::dx
