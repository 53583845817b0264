#pragma once
// Vertices in upload memory with a CPU copy of their bytes, so the buffer
// can be cloned for another device.
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/basic_vertex_buffer.hpp"

namespace zel::graphics {

class dynamic_vertex_buffer : public basic_vertex_buffer {
public:
    // A buffer of `length` bytes in upload memory holding `data` (no CPU
    // copy and no initial content when null); the vertices start
    // `byte_offset` bytes into it.
    dynamic_vertex_buffer(device& device, const char* data, std::uint32_t length, input_layout_desc&& layout,
                          std::uint32_t vertex_count, std::uint32_t byte_offset);
    ~dynamic_vertex_buffer() override;

    // The CPU copy on `device`, with the layout's first stream only.
    std::shared_ptr<vertex_buffer> clone(device& device) const override;

    const char* cpu_copy() const { return m_cpu_copy.get(); }
    std::uint32_t length() const { return m_length; }

private:
    std::unique_ptr<char[]> m_cpu_copy;
    std::uint32_t m_length;
};

}  // namespace zel::graphics
