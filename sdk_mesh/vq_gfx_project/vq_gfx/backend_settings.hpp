#pragma once
// The one construction record of every backend of this build.
#include <cstdint>
#include <string>

namespace vq_gfx {
inline namespace mesh {

struct backend_settings {
    // Not read by the backends of this build; kept so the record reads the
    // same for the programs that fill it.
    bool first_flag = false;
    // Debug names and markers on queues, resources and command lists.
    bool debug_markers = false;
    // The native debug layer and info queue.
    bool debug_api = false;
    // With debug_api: GPU-based and synchronized queue validation.
    bool gpu_validation = false;
    bool second_flag = false;
    std::int32_t first_number = 0;
    bool optimize_shaders = true;
    bool shader_debug_info = false;
    bool third_flag = true;
    // Handed by the dummy backend to its compiler: a failed compilation is
    // logged and recorded in the cache instead of thrown.
    bool allow_shader_failures = false;
    std::string shader_cache_directory = "./compiled_shaders";
    bool enable_shader_cache = false;
    // Never load from the cache; still store.
    bool bypass_shader_cache = false;
    // Also write shader sources and the cache's two list files.
    bool write_shader_cache_sources = false;
    // 0 none, 1 break on info and above, 2 on warning and above, 3 on errors.
    std::int32_t debug_break_severity = 0;
};

}  // namespace mesh
}  // namespace vq_gfx
