#include "engine/zel/graphics/dynamic_vertex_buffer.hpp"

#include <cstring>
#include <limits>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {
namespace {

std::unique_ptr<buffer> make_upload_storage(device& device, const char* data, std::uint32_t length) {
    // Buffer sizes are 32-bit signed; a larger length would wrap into a
    // negative size instead of failing.
    ZEL_GRAPHICS_CHECK(length <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()));
    const subresource_data initial{data, 0, 0};
    return std::make_unique<buffer>(device, memory_kinds::upload, buffer_desc{static_cast<std::int32_t>(length), 0},
                                    resource_states::generic_read, data ? &initial : nullptr);
}

std::unique_ptr<char[]> copy_of(const char* data, std::uint32_t length) {
    if (!data) return nullptr;
    auto copy = std::make_unique<char[]>(length);
    std::memcpy(copy.get(), data, length);
    return copy;
}

}  // namespace

dynamic_vertex_buffer::dynamic_vertex_buffer(device& device, const char* data, std::uint32_t length,
                                             input_layout_desc&& layout, std::uint32_t vertex_count,
                                             std::uint32_t byte_offset)
    : basic_vertex_buffer(make_upload_storage(device, data, length), std::move(layout),
                          static_cast<std::int32_t>(vertex_count), static_cast<std::int32_t>(byte_offset)),
      m_cpu_copy(copy_of(data, length)),
      m_length(length) {}

dynamic_vertex_buffer::~dynamic_vertex_buffer() = default;

std::shared_ptr<vertex_buffer> dynamic_vertex_buffer::clone(device& device) const {
    return std::make_shared<dynamic_vertex_buffer>(device, m_cpu_copy.get(), m_length,
                                                   input_layout_desc::for_stream(layout(), 0),
                                                   static_cast<std::uint32_t>(vertex_count()),
                                                   static_cast<std::uint32_t>(byte_offset()));
}

}  // namespace zel::graphics
