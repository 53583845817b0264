#include "engine_d3d11/d3d11/perf_markers.hpp"

#include "platform/win32/win32.hpp"

namespace zel::inline d3d11::perf {
namespace {

using begin_event_call = int (*)(DWORD, const wchar_t*);
using end_event_call = int (*)();
using set_marker_call = void (*)(DWORD, const wchar_t*);

constexpr DWORD marker_colour = 0xFFFFFFFF;

bool g_enabled = false;
HMODULE g_library = nullptr;
begin_event_call g_begin_event = nullptr;
end_event_call g_end_event = nullptr;
set_marker_call g_set_marker = nullptr;

}  // namespace

bool enabled() { return g_enabled; }

void set_enabled(bool on) { g_enabled = on; }

void load() {
    g_library = LoadLibraryA("d3d9.dll");
    if (!g_library) {
        g_enabled = false;
        return;
    }
    g_begin_event = reinterpret_cast<begin_event_call>(GetProcAddress(g_library, "D3DPERF_BeginEvent"));
    g_end_event = reinterpret_cast<end_event_call>(GetProcAddress(g_library, "D3DPERF_EndEvent"));
    g_set_marker = reinterpret_cast<set_marker_call>(GetProcAddress(g_library, "D3DPERF_SetMarker"));
}

void begin_event(const std::wstring& name) {
    if (!g_enabled) return;
    if (!g_begin_event) load();
    if (g_begin_event) g_begin_event(marker_colour, name.c_str());
}

void end_event() {
    if (g_enabled && g_end_event) g_end_event();
}

void set_marker(const std::wstring& name) {
    if (g_enabled && g_set_marker) g_set_marker(marker_colour, name.c_str());
}

void reset() {
    g_enabled = false;
    g_library = nullptr;
    g_begin_event = nullptr;
    g_end_event = nullptr;
    g_set_marker = nullptr;
}

}  // namespace zel::d3d11::perf
