#include "engine/zel/dx/dx_device_setup.hpp"

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::graphics::dx {

std::int64_t adapter_luid(const dxgi::adapter& adapter) {
    const LUID luid = adapter.description().AdapterLuid;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(luid.HighPart)) << 32) |
                                     luid.LowPart);
}

std::shared_ptr<dxgi::adapter> choose_rendering_adapter(const std::vector<std::shared_ptr<dxgi::adapter>>& adapters,
                                                        const std::shared_ptr<dxgi::adapter>& warp_adapter,
                                                        std::int64_t luid, bool use_warp) {
    if (use_warp) {
        if (!warp_adapter) throw exceptions::any_error("No software adapter available.");
        return warp_adapter;
    }
    if (luid != 0) {
        for (const auto& adapter : adapters)
            if (adapter && adapter_luid(*adapter) == luid) return adapter;
        throw exceptions::any_error("No DXGI adapter with given luid found: " + std::to_string(luid));
    }
    if (adapters.empty() || !adapters.front()) throw exceptions::any_error("No DXGI adapter found.");
    return adapters.front();
}

dx_device_creation_parameters device_creation_parameters(const ui::workload_settings& settings,
                                                         const dxgi::adapter& adapter,
                                                         logging::log_registry* log_registry,
                                                         const std::string& shader_dump_folder) {
    dx_device_creation_parameters p;
    p.adapter = &adapter;
    p.minimum_feature_level = D3D_FEATURE_LEVEL_12_0;
    p.max_gpu_count = settings.max_gpu_count;
    p.log_registry = log_registry;
    p.max_frames_in_flight = settings.max_frames_in_flight;
    if (settings.workload_name.find("demo") != std::string::npos) p.max_frames_in_flight *= 2;
    p.enable_shader_cache = settings.enable_shader_cache;
    p.enable_pso_cache = false;
    p.cache_folder = settings.data_folder;
    p.shader_dump_folder = settings.enable_debug_logging ? shader_dump_folder : std::string();
    p.compiler_cache_flag = settings.enable_shader_cache;
    p.enable_multi_threaded_creation = settings.enable_multi_threaded_shader_and_pso_compilation;
    p.enable_debug_layer = settings.enable_graphics_api_debug_layer;
    p.enable_gpu_based_validation = false;
    p.skip_info_queue_setup = true;
    p.disable_command_submission = settings.disable_command_submission;
    p.disable_explicit_resource_heaps = false;
    p.enable_progress_tracking = false;
    return p;
}

}  // namespace zel::graphics::dx
