#pragma once
// Stand-in for the performance-marker entry points of the Direct3D 9
// runtime. Programs load "d3d9.dll" with LoadLibraryA and resolve
// "D3DPERF_BeginEvent", "D3DPERF_EndEvent" and "D3DPERF_SetMarker" with
// GetProcAddress; the module is present unless the machine description
// leaves the runtime out (`d3d9_runtime`). Calls are traced for tests.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32.hpp"

using D3DCOLOR = DWORD;

// The nesting depth after the call; the stand-in keeps no other state.
int D3DPERF_BeginEvent(D3DCOLOR colour, LPCWSTR name);
// The nesting depth after the call; -1 without an open event.
int D3DPERF_EndEvent();
void D3DPERF_SetMarker(D3DCOLOR colour, LPCWSTR name);

namespace platform::d3d9 {

// The module's file name as the loader knows it.
inline constexpr const char* library_name = "d3d9.dll";

// The marker calls made while a scoped_perf_trace lives, each as
// "D3DPERF_BeginEvent(0xffffffff, name)", "D3DPERF_EndEvent()" or
// "D3DPERF_SetMarker(0xffffffff, name)" (names in UTF-8).
std::vector<std::string> perf_trace();
class scoped_perf_trace {
public:
    scoped_perf_trace();
    scoped_perf_trace(const scoped_perf_trace&) = delete;
    scoped_perf_trace& operator=(const scoped_perf_trace&) = delete;
    ~scoped_perf_trace();
};

// How many times a program asked the loader for "d3d9.dll" (found or not).
std::uint64_t load_attempts();

}  // namespace platform::d3d9
