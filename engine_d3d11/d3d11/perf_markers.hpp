#pragma once
// Named events and markers for graphics debuggers, issued through the
// performance-marker entry points of the Direct3D 9 runtime. The runtime is
// loaded at the first event, and only while markers are on (the test
// setting "pix"); when it cannot be loaded, markers go off for the rest of
// the run. The state is process-wide and unsynchronised: markers are
// switched on before rendering starts and issued from the render thread.
#include <string>

namespace zel::inline d3d11::perf {

// Whether markers are issued; the workload switches them on for "pix".
bool enabled();
void set_enabled(bool on);

// Loads "d3d9.dll" and resolves the three entry points (a missing one stays
// unresolved); a runtime that cannot be loaded turns markers off.
void load();

// Each does nothing while markers are off. begin_event loads the runtime
// while its entry point is unresolved; set_marker never loads it. Events
// and markers are white (0xFFFFFFFF).
void begin_event(const std::wstring& name);
void end_event();
void set_marker(const std::wstring& name);

// Back to the state of a fresh process: off, nothing loaded (the module
// handle is dropped, never freed, as the runtime is never unloaded).
void reset();

}  // namespace zel::d3d11::perf
