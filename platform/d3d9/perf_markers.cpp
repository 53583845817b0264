// The performance-marker entry points, their trace and their module.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/d3d9/d3d9.hpp"
#include "platform/machine/machine.hpp"

namespace platform::d3d9 {
namespace {

struct perf_state {
    std::mutex mutex;
    bool tracing = false;
    std::vector<std::string> trace;
    int depth = 0;
    std::uint64_t load_attempts = 0;
};

perf_state& state() {
    static perf_state s;
    return s;
}

std::string colour_text(D3DCOLOR colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(colour));
    return text;
}

std::string name_text(LPCWSTR name) { return name ? platform::win32::narrow(name) : std::string("null"); }

void record(const std::string& line) {
    perf_state& s = state();
    if (s.tracing) s.trace.push_back(line);
}

}  // namespace

std::vector<std::string> perf_trace() {
    std::lock_guard lock(state().mutex);
    return state().trace;
}

scoped_perf_trace::scoped_perf_trace() {
    std::lock_guard lock(state().mutex);
    state().trace.clear();
    state().tracing = true;
}

scoped_perf_trace::~scoped_perf_trace() {
    std::lock_guard lock(state().mutex);
    state().tracing = false;
    state().trace.clear();
}

std::uint64_t load_attempts() {
    std::lock_guard lock(state().mutex);
    return state().load_attempts;
}

}  // namespace platform::d3d9

int D3DPERF_BeginEvent(D3DCOLOR colour, LPCWSTR name) {
    auto& s = platform::d3d9::state();
    std::lock_guard lock(s.mutex);
    platform::d3d9::record("D3DPERF_BeginEvent(" + platform::d3d9::colour_text(colour) + ", " +
                           platform::d3d9::name_text(name) + ")");
    return ++s.depth;
}

int D3DPERF_EndEvent() {
    auto& s = platform::d3d9::state();
    std::lock_guard lock(s.mutex);
    platform::d3d9::record("D3DPERF_EndEvent()");
    if (s.depth == 0) return -1;
    return --s.depth;
}

void D3DPERF_SetMarker(D3DCOLOR colour, LPCWSTR name) {
    auto& s = platform::d3d9::state();
    std::lock_guard lock(s.mutex);
    platform::d3d9::record("D3DPERF_SetMarker(" + platform::d3d9::colour_text(colour) + ", " +
                           platform::d3d9::name_text(name) + ")");
}

// Registers the runtime with the module loader while the program starts.
// Every program that links this library references the anchor (see its
// CMakeLists.txt), so the registration is linked in.
extern "C" {
extern const int platform_d3d9_builtin_module_anchor;
const int platform_d3d9_builtin_module_anchor = [] {
    platform::win32::register_builtin_module(
        {platform::d3d9::library_name,
         [] {
             {
                 std::lock_guard lock(platform::d3d9::state().mutex);
                 ++platform::d3d9::state().load_attempts;
             }
             return platform::machine().d3d9_runtime;
         },
         [](const char* name) -> void* {
             if (std::strcmp(name, "D3DPERF_BeginEvent") == 0) return reinterpret_cast<void*>(&D3DPERF_BeginEvent);
             if (std::strcmp(name, "D3DPERF_EndEvent") == 0) return reinterpret_cast<void*>(&D3DPERF_EndEvent);
             if (std::strcmp(name, "D3DPERF_SetMarker") == 0) return reinterpret_cast<void*>(&D3DPERF_SetMarker);
             return nullptr;
         }});
    return 1;
}();
}
