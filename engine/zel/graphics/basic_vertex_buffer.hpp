#pragma once
// Static vertices in a GPU buffer of their own, or a window into a buffer
// the vertex buffer takes over.
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/vertex_buffer.hpp"

namespace zel::graphics {

class basic_vertex_buffer : public vertex_buffer {
public:
    // A buffer of `size` bytes made for the vertices: device memory (kind 4
    // with `memory_kind_4`, else 1), in the vertex and constant buffer
    // state, filled with `data` when given.
    basic_vertex_buffer(device& device, const void* data, std::int32_t size, input_layout_desc&& layout,
                        std::int32_t vertex_count, bool memory_kind_4);
    // Takes over `buffer`; the vertices start `byte_offset` bytes into it.
    basic_vertex_buffer(std::unique_ptr<buffer>&& buffer, input_layout_desc&& layout, std::int32_t vertex_count,
                        std::int32_t byte_offset);
    ~basic_vertex_buffer() override;
    basic_vertex_buffer(const basic_vertex_buffer&) = delete;
    basic_vertex_buffer& operator=(const basic_vertex_buffer&) = delete;

    afr_native_set native_buffer() const override { return m_buffer->native(); }
    // A layout without a first stream stride has no vertex index for the
    // offset: the first vertex is then 0 rather than a division by zero.
    std::int32_t first_vertex() const override {
        return m_stride > 0 ? m_byte_offset / m_stride : 0;
    }
    std::int32_t vertex_count() const override { return m_vertex_count; }
    const input_layout_desc& layout() const override { return m_layout; }
    const afr_set<std::uint64_t>& gpu_addresses() const override { return m_gpu_addresses; }
    std::shared_ptr<vertex_buffer> clone(device&) const override { return {}; }

    std::int32_t byte_offset() const { return m_byte_offset; }
    std::int32_t stride() const { return m_stride; }
    // Bytes of the buffer the vertices live in.
    std::int32_t size() const { return m_size; }
    const graphics::buffer& gpu_buffer() const { return *m_buffer; }

private:
    std::int32_t m_vertex_count;
    std::int32_t m_byte_offset;
    std::unique_ptr<buffer> m_buffer;
    afr_set<std::uint64_t> m_gpu_addresses;
    std::int32_t m_stride;
    std::int32_t m_size;
    input_layout_desc m_layout;
};

}  // namespace zel::graphics
