#pragma once
// Descriptor ranges handed out by the device's descriptor heaps. The same
// range indices are used on every node's heap, so a table is valid on every
// node; entry k on node j lives at handle[j] + k * increment.
#include <cstdint>

#include "engine/zel/graphics/afr_native_set.hpp"

namespace zel::graphics {

struct native_descriptor_table {
    afr_set<std::uint64_t> gpu_handles;
    afr_set<std::uint64_t> cpu_handles;
    std::int32_t increment = 0;
    std::int32_t count = 0;
    std::uint32_t first = 0;

    std::uint64_t cpu_handle(std::size_t node, std::int32_t index) const {
        return cpu_handles.afr_data(node) + static_cast<std::uint64_t>(index) * increment;
    }
    std::uint64_t gpu_handle(std::size_t node, std::int32_t index) const {
        return gpu_handles.afr_data(node) + static_cast<std::uint64_t>(index) * increment;
    }
};

// Render-target views and an optional depth-stencil view.
struct native_framebuffer {
    native_descriptor_table depth_stencil;  // one descriptor, or empty
    native_descriptor_table render_targets;
};

// Unordered-access views in the shader-visible heap, and the same views in
// a CPU-only range (clears read them from there).
struct native_unordered_table {
    native_descriptor_table table;
    afr_set<std::uint64_t> staging_cpu_handles;
};

}  // namespace zel::graphics
