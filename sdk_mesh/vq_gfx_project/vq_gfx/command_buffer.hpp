#pragma once
// Records GPU work. A command buffer comes from a work pool already
// recording, is closed with end(), added to a work packet and submitted with
// it. Between begin_compute_pass and end_compute_pass, or a graphics pass
// begin and end_graphics_pass, it is in compute or graphics mode.
//
// The virtual operations keep their slot order. The only bodies of the base
// are the two pass beginnings that also bind a layout; every other slot
// that is not abstract throws std::logic_error "not implemented".
#include <cstdint>

#include "sdk_mesh/vq_gfx_project/vq_gfx/backend_types.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_binding.hpp"

namespace vq_gfx {
inline namespace mesh {

// A rectangle of texels: left, top, right, bottom.
struct texture_rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

class command_buffer {
public:
    virtual ~command_buffer() = default;

    virtual mesh::queue_type queue_type() const = 0;
    virtual void end() = 0;
    virtual std::uint32_t node_mask() const;
    virtual void set_name(const char* name) = 0;
    virtual void set_marker(const char* text) = 0;
    virtual void begin_event(const char* text) = 0;
    virtual void end_event() = 0;

    virtual void end_query(query_heap_handle heap, std::uint32_t index);
    virtual void begin_query(query_heap_handle heap, std::uint32_t index);
    virtual void write_timestamp(query_heap_handle heap, std::uint32_t index);
    virtual void resolve_queries(query_heap_handle heap, std::uint32_t first, std::uint32_t count,
                                 buffer_handle destination, std::uint32_t destination_index);

    // The barriers of one subresource.
    virtual void barrier(std::uint32_t texture_count, const texture_barrier* textures, std::uint32_t buffer_count,
                         const buffer_barrier* buffers, std::uint32_t subresource);
    // The barriers of all subresources.
    virtual void barrier(std::uint32_t texture_count, const texture_barrier* textures, std::uint32_t buffer_count,
                         const buffer_barrier* buffers);

    virtual void copy_first_texture_mip_level(texture_handle source, texture_handle destination);
    virtual void blit_texture(texture_handle source, const texture_rect& source_rect, texture_handle destination,
                              const texture_rect& destination_rect);
    virtual void copy_buffer_region(buffer_handle source, std::uint64_t source_offset, buffer_handle destination,
                                    std::uint64_t destination_offset, std::uint64_t size);
    virtual void fill_buffer_region(buffer_handle buffer, std::uint64_t offset, std::uint64_t size,
                                    std::uint32_t value);

    virtual void bind_binding_layout(binding_layout_handle layout);
    virtual void bind_binding_set(binding_set_handle set, const dynamic_offset* offsets, std::uint32_t count);
    // `count` 32-bit values at `offset` 32-bit values into the block.
    virtual void set_root_constants(std::uint32_t count, const void* data, std::uint32_t offset);
    virtual void reset_state();

    virtual void begin_compute_pass();
    // begin_compute_pass(), then bind_binding_layout(layout).
    virtual void begin_compute_pass(binding_layout_handle layout);
    virtual void end_compute_pass();
    virtual void bind_compute_pipeline(compute_pipeline_handle pipeline);
    virtual void dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z);
    virtual void dispatch_indirect(buffer_handle arguments, std::uint64_t offset);

    virtual void begin_renderpass(renderpass_framebuffer_handle framebuffer);
    virtual void begin_graphics_pass(framebuffer_handle framebuffer);
    // begin_graphics_pass(framebuffer), then bind_binding_layout(layout).
    virtual void begin_graphics_pass(binding_layout_handle layout, framebuffer_handle framebuffer);
    virtual void end_graphics_pass();
    virtual void next_subpass();
    virtual void bind_graphics_pipeline(graphics_pipeline_handle pipeline);
    virtual void bind_index_buffer(buffer_handle buffer, resource_format index_format, std::uint32_t size,
                                   std::uint64_t offset);
    virtual void bind_vertex_buffers(std::uint32_t count, const buffer_handle* buffers, const std::uint32_t* sizes,
                                     const std::uint64_t* offsets);
    // The scissor rectangles follow the viewports.
    virtual void set_viewports(std::uint32_t count, const viewport* viewports);
    virtual void set_viewports(std::uint32_t count, const viewport* viewports, const scissor_rect* scissors);
    virtual void set_blend_constants(float r, float g, float b, float a);
    virtual void draw(std::uint32_t vertex_count, std::uint32_t instance_count, std::uint32_t first_vertex,
                      std::uint32_t first_instance);
    virtual void draw_indexed(std::uint32_t index_count, std::uint32_t instance_count, std::uint32_t first_index,
                              std::int32_t vertex_offset, std::uint32_t first_instance);
    virtual void draw_indirect(buffer_handle arguments, std::uint64_t offset);
    virtual void draw_indexed_indirect(buffer_handle arguments, std::uint64_t offset, std::uint32_t max_draw_count);

    virtual void bind_mesh_shading_pipeline(mesh_shading_pipeline_handle pipeline);
    virtual void dispatch_mesh(std::uint32_t x, std::uint32_t y, std::uint32_t z);
    virtual void set_shading_rate(std::uint32_t rate, std::uint32_t combiner0, std::uint32_t combiner1);
    virtual void set_shading_rate_image(texture_handle texture);
};

}  // namespace mesh
}  // namespace vq_gfx
