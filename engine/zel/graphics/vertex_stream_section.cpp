#include "engine/zel/graphics/vertex_stream_section.hpp"

#include <limits>

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/gpu_stream.hpp"

namespace zel::graphics {
namespace {

std::int32_t section_size(const input_layout_desc& layout, std::int32_t vertex_count) {
    const std::int64_t bytes = std::int64_t{vertex_count} * layout.m_strides[0];
    ZEL_GRAPHICS_CHECK_MESSAGE(vertex_count >= 0 && bytes <= std::numeric_limits<std::int32_t>::max(),
                               "Vertex stream section size out of range.");
    return static_cast<std::int32_t>(bytes);
}

}  // namespace

vertex_stream_section::vertex_stream_section(gpu_stream& stream, const input_layout_desc& layout,
                                             std::int32_t vertex_count)
    : m_stream(&stream),
      m_vertex_count(vertex_count),
      m_stride(layout.m_strides[0]),
      m_size(section_size(layout, vertex_count)),
      m_layout(layout) {
    const gpu_stream_allocation allocation = stream.allocate(static_cast<std::uint32_t>(m_size));
    m_write_pointer = allocation.cpu_address;
    m_gpu_addresses = allocation.gpu_addresses;
}

afr_native_set vertex_stream_section::native_buffer() const { return m_stream->gpu_buffer().native(); }

}  // namespace zel::graphics
