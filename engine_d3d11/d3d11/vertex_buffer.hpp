#pragma once
// Vertex buffers as the input assembler reads them: the buffer with its
// stride, byte offset, vertex count and slot layout; and the dynamic vertex
// buffer, which keeps a CPU copy of its vertices that animated geometry
// rewrites and that is uploaded only when it changed.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine_d3d11/d3d11/buffer.hpp"
#include "engine_d3d11/d3d11/input_slot_layout.hpp"

namespace zel::inline d3d11 {

class device_context;

class vertex_buffer {
public:
    virtual ~vertex_buffer() = default;
    virtual zel::com_ptr<ID3D11Buffer> native_buffer() const = 0;
    virtual std::uint32_t stride() const = 0;
    virtual std::uint32_t offset() const = 0;
    virtual std::uint64_t count() const = 0;
    virtual const input_slot_layout& layout() const = 0;
    // Another vertex buffer of the same data; empty for transient buffers.
    virtual std::shared_ptr<vertex_buffer> clone(const device_resources& resources) const = 0;
};

class basic_vertex_buffer : public vertex_buffer {
public:
    basic_vertex_buffer(std::shared_ptr<d3d11::buffer> vertices, std::uint32_t stride, std::uint32_t offset,
                        std::uint64_t count, const input_slot_layout& layout);

    zel::com_ptr<ID3D11Buffer> native_buffer() const override { return m_buffer->native(); }
    std::uint32_t stride() const override { return m_stride; }
    std::uint32_t offset() const override { return m_offset; }
    std::uint64_t count() const override { return m_count; }
    const input_slot_layout& layout() const override { return m_layout; }
    // Shares the buffer.
    std::shared_ptr<vertex_buffer> clone(const device_resources& resources) const override;
    const std::shared_ptr<d3d11::buffer>& buffer() const { return m_buffer; }

private:
    std::shared_ptr<d3d11::buffer> m_buffer;
    std::uint32_t m_stride;
    std::uint32_t m_offset;
    std::uint64_t m_count;
    input_slot_layout m_layout;
};

// Vertex data of the geometry code, asked element by element.
class vertex_data_source {
public:
    virtual ~vertex_data_source() = default;
    virtual bool provides(const semantic& element) const = 0;
    // Writes `count` values of the element in `format`, `stride` bytes
    // apart, the first at `destination`.
    virtual void write(const semantic& element, std::byte* destination, std::uint64_t count, std::uint32_t stride,
                       DXGI_FORMAT format) const = 0;
};

class dynamic_vertex_buffer final : public basic_vertex_buffer {
public:
    // The CPU copy is `byte_width` bytes of `data`, or zeros without data.
    dynamic_vertex_buffer(std::shared_ptr<d3d11::buffer> vertices, std::uint64_t count,
                          const input_slot_layout& layout, const void* data, std::uint64_t byte_width);

    // Its own native buffer made from the CPU copy.
    std::shared_ptr<vertex_buffer> clone(const device_resources& resources) const override;

    // Lets the source rewrite the elements it provides; a source providing
    // none leaves the buffer clean. Throws d3d11_error when the vertices of
    // the layout do not fit the CPU copy.
    void update_from(const vertex_data_source& source);
    // Maps for discard and copies the CPU copy in when dirty.
    void upload(device_context& context);

    bool dirty() const { return m_dirty; }
    const std::byte* cpu_copy() const { return m_copy.get(); }
    std::uint64_t cpu_copy_size() const { return m_copy_size; }

private:
    std::unique_ptr<std::byte[]> m_copy;
    std::uint64_t m_copy_size;
    bool m_dirty = false;
};

// A vertex buffer of `byte_width` bytes: dynamic (writable by the CPU, a
// dynamic_vertex_buffer) or immutable (a basic_vertex_buffer); initialized
// with `data` when given. Its stride is the layout's, its offset 0.
std::shared_ptr<vertex_buffer> make_vertex_buffer(const device_resources& resources, const void* data,
                                                  std::uint32_t byte_width, const input_slot_layout& layout,
                                                  std::uint64_t count, bool dynamic);
std::shared_ptr<dynamic_vertex_buffer> make_dynamic_vertex_buffer(const device_resources& resources,
                                                                  const std::vector<char>& data,
                                                                  const input_slot_layout& layout,
                                                                  std::uint64_t count);

}  // namespace zel::d3d11
