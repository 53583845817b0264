#include "engine/zel/graphics/basic_vertex_buffer.hpp"

namespace zel::graphics {
namespace {

std::unique_ptr<buffer> make_vertex_storage(device& device, const void* data, std::int32_t size,
                                            bool memory_kind_4) {
    const subresource_data initial{data, 0, 0};
    return std::make_unique<buffer>(device, memory_kind_4 ? 4u : memory_kinds::device, buffer_desc{size, 0},
                                    resource_states::vertex_and_constant_buffer, data ? &initial : nullptr);
}

afr_set<std::uint64_t> offset_addresses(const buffer& buffer, std::int32_t byte_offset) {
    afr_set<std::uint64_t> addresses = buffer.gpu_addresses();
    for (std::size_t node = 0; node < addresses.size(); ++node) addresses[node] += static_cast<std::uint64_t>(byte_offset);
    return addresses;
}

}  // namespace

vertex_buffer::~vertex_buffer() = default;

basic_vertex_buffer::basic_vertex_buffer(device& device, const void* data, std::int32_t size,
                                         input_layout_desc&& layout, std::int32_t vertex_count, bool memory_kind_4)
    : basic_vertex_buffer(make_vertex_storage(device, data, size, memory_kind_4), std::move(layout), vertex_count,
                          0) {}

basic_vertex_buffer::basic_vertex_buffer(std::unique_ptr<buffer>&& buffer, input_layout_desc&& layout,
                                         std::int32_t vertex_count, std::int32_t byte_offset)
    : m_vertex_count(vertex_count),
      m_byte_offset(byte_offset),
      m_buffer(std::move(buffer)),
      m_gpu_addresses(offset_addresses(*m_buffer, byte_offset)),
      m_stride(layout.m_strides[0]),
      m_size(m_buffer->size()),
      m_layout(std::move(layout)) {}

basic_vertex_buffer::~basic_vertex_buffer() = default;

}  // namespace zel::graphics
