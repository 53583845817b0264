#pragma once
// The processor topology that sizes the Direct3D 11 workload's worker pool.
// The record and its reading are the engine core's (same counts, caches
// and errors); this is the name the Direct3D 11 programs call it by.
#include "engine/zel/processor_info.hpp"

namespace zel::win32::inline d3d11 {

// Cores, logical processors, packages, NUMA nodes, the highest cache level
// and the level-1, level-2 and level-3 cache descriptors. Throws
// zel::win32_error when the system cannot describe its processors.
zel::processor_info processor_info();

}  // namespace zel::win32::inline d3d11
