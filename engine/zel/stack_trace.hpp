#pragma once
// Stack trace texts of the calling thread: each return address named by its
// module and offset, and by its symbol where the module's map file knows one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/module_info.hpp"

namespace zel::runtime_info {

// Given in place of a trace when the stack cannot be walked at all.
inline constexpr const char* stack_trace_not_available =
    "Stack trace not available. 'Omit frame pointers' is probably enabled.";

// The trace of the caller's stack: skips `skip` frames above the caller's
// own, then takes at most `wanted` + 1 return addresses. Modules come from
// the process's module_info_manager.
std::string stack_trace(int skip, int wanted);

// The trace text for the given return addresses. `module_of` yields the
// module holding an address, or null; addresses in no module are skipped.
std::string format_stack_trace(const std::vector<std::uint64_t>& addresses,
                               const std::function<std::shared_ptr<module_info>(std::uint64_t)>& module_of);

}  // namespace zel::runtime_info
