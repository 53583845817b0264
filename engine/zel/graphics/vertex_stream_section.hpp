#pragma once
// Vertices written for one frame into a GPU stream: valid only for the
// frame of their allocation, after which the stream reuses the memory.
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/vertex_buffer.hpp"

namespace zel::graphics {

class gpu_stream;

class vertex_stream_section : public vertex_buffer {
public:
    // Allocates vertex_count × the layout's first stream stride bytes on the
    // stream; the stream's errors pass on. A negative count, or one whose
    // bytes do not fit the stream's 32-bit sizes, throws graphics_error.
    vertex_stream_section(gpu_stream& stream, const input_layout_desc& layout, std::int32_t vertex_count);

    afr_native_set native_buffer() const override;
    std::int32_t first_vertex() const override { return 0; }
    std::int32_t vertex_count() const override { return m_vertex_count; }
    const input_layout_desc& layout() const override { return m_layout; }
    const afr_set<std::uint64_t>& gpu_addresses() const override { return m_gpu_addresses; }
    std::shared_ptr<vertex_buffer> clone(device&) const override { return {}; }

    // Where the caller writes the vertices this frame.
    void* write_pointer() const { return m_write_pointer; }
    std::int32_t stride() const { return m_stride; }
    std::int32_t size() const { return m_size; }

private:
    gpu_stream* m_stream;
    void* m_write_pointer = nullptr;
    std::int32_t m_vertex_count;
    afr_set<std::uint64_t> m_gpu_addresses;
    std::int32_t m_stride;
    std::int32_t m_size;
    input_layout_desc m_layout;
};

}  // namespace zel::graphics
