#pragma once
// What the workload tells the Direct3D 12 device when it creates it.
#include <cstdint>
#include <string>

#include "platform/d3d12/d3d12.hpp"

namespace zel::dxgi {
class adapter;
}
namespace zel::logging {
class log_registry;
}

namespace zel::graphics::dx {

struct dx_device_creation_parameters {
    // Required; must outlive the device.
    const dxgi::adapter* adapter = nullptr;
    D3D_FEATURE_LEVEL minimum_feature_level = D3D_FEATURE_LEVEL_12_0;
    // Values below 2 mean one node.
    std::int32_t max_gpu_count = 1;
    logging::log_registry* log_registry = nullptr;
    // Frames the CPU may record ahead; at least 1.
    std::int32_t max_frames_in_flight = 2;
    bool enable_shader_cache = false;
    bool enable_pso_cache = false;
    std::string cache_folder;
    std::string shader_dump_folder;
    bool compiler_cache_flag = false;
    bool enable_multi_threaded_creation = false;
    bool enable_debug_layer = false;
    bool enable_gpu_based_validation = false;
    bool skip_info_queue_setup = false;
    bool disable_command_submission = false;
    bool disable_explicit_resource_heaps = false;
    bool enable_progress_tracking = false;
};

}  // namespace zel::graphics::dx
