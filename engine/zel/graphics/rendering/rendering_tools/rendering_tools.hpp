#pragma once
// The GPU objects and small drawing tools every pass of the renderer
// shares: five constant stream sources with the fence set that guards
// them, a static constant buffer, compute and copy queues, the drawing
// tools, a sampler table of two samplers, four shared root signatures, the
// rendering caches, the shared particle buffers, two shared structured
// buffer pairs and the float-to-half tables. Made once after the device
// and registered in the globals by its owner; read concurrently by the
// rendering tasks afterwards, without a lock of its own.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/afr_fence_set.hpp"
#include "engine/zel/graphics/command_queue.hpp"
#include "engine/zel/graphics/constant_stream_source.hpp"
#include "engine/zel/graphics/rendering/particle_simulation_buffer_set.hpp"
#include "engine/zel/graphics/rendering/rendering_caches.hpp"
#include "engine/zel/graphics/rendering/rendering_tools/half_float_tables.hpp"
#include "engine/zel/graphics/rendering/rendering_tools/structured_buffer_pair.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/sampler_table.hpp"
#include "engine/zel/graphics/static_constant_buffer.hpp"
#include "engine/zel/graphics/tools/debug_drawer.hpp"
#include "engine/zel/graphics/tools/fullscreen_rectangle_tool.hpp"
#include "engine/zel/graphics/tools/text_tool.hpp"
#include "engine/zel/graphics/tools/texture_copy_tool.hpp"
#include "engine/zel/graphics/tools/texture_rectangle_tool.hpp"

namespace zel {
class symbol_table;
}

namespace zel::graphics {
class concurrency_tools;
class device;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

class rendering_options;

// The shared root signatures, named "geometry_root_signature1" (19
// parameters) and "forward_root_signature1" (26) whichever the flag; with
// stream output allowed only their flags differ (0x40).
std::unique_ptr<root_signature> make_geometry_root_signature(graphics::device& device, bool allow_stream_output);
std::unique_ptr<root_signature> make_forward_root_signature(graphics::device& device, bool allow_stream_output);

// The two shared samplers: s0 filtered as the options' texture filtering
// asks (anisotropic with their anisotropy and mip bias), s1 point filtered;
// both wrap.
std::array<sampler_desc, 2> shared_samplers(const rendering_options& options);

class rendering_tools {
public:
    static constexpr std::size_t stream_source_count = 5;
    static constexpr std::uint32_t stream_alignment = 256;
    static constexpr std::uint64_t shared_structured_buffer_elements = 0x80000;

    // Takes the device, the symbol table, the rendering options and the
    // rendering object factory from `services` (std::logic_error when one is
    // missing; the concurrency tools may be missing), builds everything and
    // registers the fullscreen rectangle tool there. Failures of the device,
    // the shader compilations and the allocations pass on; what was built
    // is released.
    explicit rendering_tools(zel::globals& services);
    ~rendering_tools();
    rendering_tools(const rendering_tools&) = delete;
    rendering_tools& operator=(const rendering_tools&) = delete;

    std::uint16_t float_to_half(float value) const {
        return rendering::float_to_half(value, half_base_table.get(), half_shift_table.get());
    }

    graphics::device& device;
    symbol_table& symbols;
    rendering_options& options;
    graphics::concurrency_tools* concurrency;
    std::unique_ptr<command_queue> compute_queue;
    std::unique_ptr<command_queue> copy_queue;
    std::unique_ptr<afr_fence_set> fences;
    std::unique_ptr<rendering_caches> caches;
    // Sizes 3, 25, 2, 4 per GPU node and 1 MiB; callers pick by position.
    std::array<std::unique_ptr<constant_stream_source>, stream_source_count> constant_stream_sources;
    std::unique_ptr<static_constant_buffer> static_constants;
    std::unique_ptr<tools::text_tool> text;
    std::unique_ptr<tools::fullscreen_rectangle_tool> fullscreen_rectangles;
    std::unique_ptr<tools::texture_rectangle_tool> texture_rectangles;
    std::unique_ptr<sampler_table> samplers;
    std::unique_ptr<tools::debug_drawer> debug_drawing;
    std::unique_ptr<tools::texture_copy_tool> texture_copy;
    std::unique_ptr<std::uint16_t[]> half_base_table;
    std::unique_ptr<std::uint8_t[]> half_shift_table;
    std::unique_ptr<root_signature> geometry_root_signature;
    std::unique_ptr<root_signature> geometry_stream_output_root_signature;
    std::unique_ptr<root_signature> forward_root_signature;
    std::unique_ptr<root_signature> forward_stream_output_root_signature;
    std::unique_ptr<particle_simulation_buffer_set> particle_buffers;
    std::vector<std::unique_ptr<structured_buffer_pair>> shared_structured_buffers;
};

}  // namespace zel::graphics::rendering
