#pragma once
// How a backend is brought up: debug layers, debug names and the shader
// compiler and cache. The owner fills it from its options.
#include <cstdint>
#include <string>

namespace vq_gfx {

// What a backend does with messages of the native debug layer.
namespace debug_error_action {
inline constexpr std::uint32_t none = 0;
// Break into an attached debugger on each message.
inline constexpr std::uint32_t break_on_message = 1;
// Throw after each creating call or submission that left messages.
inline constexpr std::uint32_t throw_after_calls = 2;
}  // namespace debug_error_action

struct backend_settings {
    // Handed to the graphics-infrastructure factory a backend makes itself;
    // set when there is no window.
    bool skip_outputs = false;
    // Give native objects debug names.
    bool debug_markers = false;
    // The native debug layer, and GPU-based validation with it.
    bool debug_api = false;
    bool debug_api_gpu = false;
    bool optimize_shaders = true;
    bool shader_debug_info = false;
    // Record shader failures instead of throwing.
    bool continue_after_shader_failure = false;
    std::string shader_cache_folder = "./compiled_shaders";
    bool shader_cache_enabled = true;
    // Only cached shaders are used.
    bool shader_compilation_disabled = false;
    // The cache is written but not read.
    bool ignore_shader_cache = false;
    bool write_shader_cache_logs = false;
    // Severity threshold of the debug message filter: 0 keeps errors,
    // warnings, infos and plain messages, 1 drops plain messages, 2 keeps
    // errors and warnings, 3 errors only.
    std::uint32_t debug_message_level = 0;
    // One of debug_error_action.
    std::uint32_t debug_error_action = debug_error_action::none;
};

}  // namespace vq_gfx
