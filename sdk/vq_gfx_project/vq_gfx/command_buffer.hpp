#pragma once
// The recording interface: every draw, dispatch, copy, barrier, binding and
// debug marker of a frame goes into a command buffer taken from a work pool
// and is later submitted in a work packet. Objects are named by the issuing
// backend's handles.
//
// A pool hands a command buffer out open; the caller records and closes it.
// Begin operations set the execution mode (graphics, or compute for compute
// and ray tracing); activate_bindings, bind_binding_set and set_root_constants
// act on the layout of the current mode. Debug regions nest; the caller
// balances them. One thread records a command buffer at a time.
//
// The virtual operations keep their slot order. Operations without a body of
// their own here throw std::logic_error "not implemented".
#include <array>
#include <cstdint>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/binding_point.hpp"
#include "sdk/vq_gfx_project/vq_gfx/native_data_handle.hpp"
#include "sdk/vq_gfx_project/vq_gfx/pipeline_barrier.hpp"
#include "sdk/vq_gfx_project/vq_gfx/ray_tracing_types.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"
#include "sdk/vq_gfx_project/vq_gfx/viewport.hpp"

namespace vq_gfx {

enum class execution_mode : std::uint32_t { none = 0, compute = 1, graphics = 2 };

// Moves the address bound for a dynamic buffer of a binding set.
struct dynamic_offset {
    binding_point point;
    std::uint64_t offset = 0;
};

// Scissor and blit rectangles.
struct rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

enum class shading_rate : std::uint32_t { rate_1x1 = 0, rate_2x2 = 1, rate_4x4 = 2 };

enum class shading_rate_combiner : std::uint32_t { pass_through = 0, override = 1, maximum = 2, minimum = 3, sum = 4 };

class command_buffer {
public:
    virtual ~command_buffer() = default;

    // One of queue_kind.
    virtual std::uint32_t type() const = 0;
    // Ends recording.
    virtual void close() = 0;
    virtual std::uint32_t reserved_query();
    virtual void set_name(const char* name) = 0;
    // An instantaneous debug marker.
    virtual void set_marker(const char* text) = 0;
    // Opens a named debug region; end_event closes the innermost one.
    virtual void begin_event(const char* text) = 0;
    virtual void end_event() = 0;

    virtual void end_query(query_heap_handle heap, std::uint32_t index);
    virtual void begin_query(query_heap_handle heap, std::uint32_t index);
    virtual void write_timestamp(query_heap_handle heap, std::uint32_t index);
    virtual void resolve_queries(query_heap_handle heap, std::uint32_t first, std::uint32_t count,
                                 buffer_handle destination, std::uint32_t destination_slot);

    virtual void pipeline_barrier(const vq_gfx::pipeline_barrier& barrier);
    virtual void pipeline_barrier(std::uint32_t texture_barrier_count, const texture_barrier* texture_barriers,
                                  std::uint32_t buffer_barrier_count, const buffer_barrier* buffer_barriers);

    virtual void copy_first_texture_mip_level(texture_handle source, texture_handle destination);
    // A scaled copy.
    virtual void blit_texture(texture_handle source, const rect& source_rect, texture_handle destination,
                              const rect& destination_rect);
    virtual void copy_buffer_region(buffer_handle source, std::uint64_t source_offset, buffer_handle destination,
                                    std::uint64_t destination_offset, std::uint64_t size);
    virtual void copy_acceleration_structure(buffer_handle source, buffer_handle destination,
                                             std::uint64_t destination_offset, acceleration_structure_copy_mode mode);
    // Size ~0 fills to the end. Only for buffers created fillable.
    virtual void fill_buffer_region(buffer_handle buffer, std::uint64_t offset, std::uint64_t size,
                                    std::uint32_t value);
    // Only for textures created fillable.
    virtual void fill_texture(texture_handle texture, std::uint32_t first_mip, std::uint32_t mip_count,
                              const std::uint32_t values[4]);

    // Makes the layout current for the current execution mode.
    virtual void activate_bindings(binding_layout_handle layout);
    virtual void bind_binding_set(binding_set_handle set, const dynamic_offset* offsets, std::uint32_t count);
    virtual void set_root_constants(std::uint32_t value_count, const void* values, std::uint32_t first_value);
    // Re-establishes the command buffer's own state after outside code
    // recorded into it.
    virtual void restore_state();

    virtual void begin_compute_pass();
    // begin_compute_pass (), then activate_bindings (layout).
    virtual void begin_compute_pass(binding_layout_handle layout);
    virtual void end_compute_pass();
    virtual void bind_compute_pipeline(compute_pipeline_handle pipeline);
    virtual void dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z);
    // Forwards to dispatch (x, y, z).
    virtual void dispatch(const std::array<std::uint32_t, 3>& groups);
    virtual void dispatch_indirect(buffer_handle arguments, std::uint64_t offset);

    virtual void begin_ray_tracing_pass();
    // begin_ray_tracing_pass (), then activate_bindings (layout).
    virtual void begin_ray_tracing_pass(binding_layout_handle layout);
    virtual void end_ray_tracing_pass();
    virtual void bind_ray_tracing_pipeline(ray_tracing_pipeline_handle pipeline);
    virtual void dispatch_rays(const dispatch_rays_description& description);
    virtual void dispatch_rays_indirect(buffer_handle arguments, std::uint64_t offset);

    // Starts the first subpass.
    virtual void begin_multipass(multipass_framebuffer_handle framebuffer, std::uint64_t value);
    // Graphics mode; binds the attachments and clears what the framebuffer asks.
    virtual void begin_render_pass(framebuffer_handle framebuffer);
    // begin_render_pass (framebuffer) first, then activate_bindings (layout).
    virtual void begin_render_pass(binding_layout_handle layout, framebuffer_handle framebuffer);
    virtual void end_render_pass();
    virtual void next_subpass();
    virtual void bind_graphics_pipeline(graphics_pipeline_handle pipeline);
    virtual void bind_index_buffer(buffer_handle buffer, resource_format index_format, std::uint32_t size,
                                   std::uint32_t offset);
    // Strides come from the bound graphics pipeline.
    virtual void bind_vertex_buffers(std::uint32_t count, const buffer_handle* buffers, const std::uint32_t* sizes,
                                     const std::uint32_t* offsets);
    // Scissors follow the viewports.
    virtual void set_viewports(std::uint32_t count, const viewport* viewports);
    virtual void set_viewports(std::uint32_t count, const viewport* viewports, const rect* scissors);
    virtual void unimplemented_command();
    virtual void draw(std::uint32_t vertex_count, std::uint32_t instance_count, std::uint32_t first_vertex,
                      std::uint32_t first_instance);
    virtual void draw_indexed(std::uint32_t index_count, std::uint32_t instance_count, std::uint32_t first_index,
                              std::int32_t base_vertex, std::uint32_t first_instance);
    virtual void draw_indirect(buffer_handle arguments, std::uint64_t offset);
    virtual void draw_indexed_indirect(buffer_handle arguments, std::uint64_t offset, std::uint32_t max_draw_count);

    virtual void bind_mesh_shading_pipeline(mesh_shading_pipeline_handle pipeline);
    virtual void dispatch_mesh(std::uint32_t x, std::uint32_t y, std::uint32_t z);
    virtual void set_shading_rate(shading_rate rate, shading_rate_combiner first, shading_rate_combiner second);
    virtual void set_shading_rate_image(texture_handle image);
    virtual void decode_sampler_feedback(texture_handle destination, texture_handle feedback,
                                         std::uint32_t subresource);

    // `post_build` and `source` may be none (-1).
    virtual void build_acceleration_structure(buffer_handle destination, buffer_handle scratch,
                                              std::uint64_t scratch_offset, buffer_handle post_build,
                                              std::uint64_t post_build_offset, std::uint32_t build_flags,
                                              buffer_handle source);
    virtual void write_instances(const std::vector<acceleration_structure_instance>& instances,
                                 buffer_handle instance_buffer);
    // The native command list, or null when there is none.
    virtual void* native();
};

}  // namespace vq_gfx
