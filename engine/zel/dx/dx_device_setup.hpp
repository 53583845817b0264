#pragma once
// How a workload picks the rendering adapter and fills the device creation
// record from its settings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_device_creation_parameters.hpp"
#include "engine/zel/dxgi/adapter.hpp"
#include "engine/zel/ui/workload_settings.hpp"

namespace zel::graphics::dx {

// The adapter's LUID as one number: HighPart in the upper 32 bits, LowPart
// in the lower.
std::int64_t adapter_luid(const dxgi::adapter& adapter);

// With `use_warp`, the software adapter (any_error "No software adapter
// available." when there is none); otherwise, for a LUID other than 0, the
// first adapter with that LUID (any_error "No DXGI adapter with given luid
// found: " and the LUID when none has it), and for 0 the first adapter
// (any_error "No DXGI adapter found." when there is none).
std::shared_ptr<dxgi::adapter> choose_rendering_adapter(const std::vector<std::shared_ptr<dxgi::adapter>>& adapters,
                                                        const std::shared_ptr<dxgi::adapter>& warp_adapter,
                                                        std::int64_t luid, bool use_warp);

// The creation record for `settings` on `adapter`: minimum level 12_0, the
// info queue left as the debug layer sets it up, no pipeline-state cache,
// explicit heaps on, no progress tracking; the cache folder is the data
// folder, and the shader dump folder is `shader_dump_folder` only when
// debug logging is on. Workloads named "...demo..." record twice as many
// frames ahead.
dx_device_creation_parameters device_creation_parameters(const ui::workload_settings& settings,
                                                         const dxgi::adapter& adapter,
                                                         logging::log_registry* log_registry,
                                                         const std::string& shader_dump_folder);

}  // namespace zel::graphics::dx
