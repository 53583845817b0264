#include "engine/zel/graphics/index_buffer.hpp"

#include <limits>

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/format_sizes.hpp"

namespace zel::graphics {
namespace {

std::int32_t index_bytes(std::int32_t index_count) {
    const std::int64_t bytes = std::int64_t{index_count} * bytes_per_pixel(DXGI_FORMAT_R16_UINT);
    ZEL_GRAPHICS_CHECK_MESSAGE(index_count >= 0 && bytes <= std::numeric_limits<std::int32_t>::max(),
                               "Index buffer size out of range.");
    return static_cast<std::int32_t>(bytes);
}

std::shared_ptr<buffer> make_index_storage(device& device, const std::uint16_t* indices, std::int32_t size) {
    const subresource_data initial{indices, 0, 0};
    return std::make_shared<buffer>(device, indices ? 4u : memory_kinds::upload, buffer_desc{size, 0},
                                    resource_states::index_buffer, indices ? &initial : nullptr);
}

}  // namespace

index_buffer::index_buffer(device& device, const std::uint16_t* indices, std::int32_t index_count)
    : m_ranges{0, static_cast<std::uint32_t>(index_count)},
      m_index_count(index_count),
      m_size(index_bytes(index_count)),
      m_buffer(make_index_storage(device, indices, m_size)),
      m_gpu_addresses(m_buffer->gpu_addresses()),
      m_device(&device) {}

index_buffer::index_buffer(device& device, const std::uint16_t* indices, std::int32_t index_count,
                           std::vector<std::uint32_t> ranges)
    : index_buffer(device, indices, index_count) {
    m_ranges = std::move(ranges);
}

index_buffer::index_buffer(device& device, std::shared_ptr<buffer> shared, DXGI_FORMAT format,
                           std::vector<std::uint32_t> ranges, std::int32_t index_count, std::int32_t size)
    : m_ranges(std::move(ranges)),
      m_index_count(index_count),
      m_size(size),
      m_buffer(std::move(shared)),
      m_format(format),
      m_gpu_addresses(m_buffer->gpu_addresses()),
      m_device(&device) {}

index_buffer::~index_buffer() = default;

index_buffer_binding index_buffer::binding() const {
    return {static_cast<std::int32_t>(m_format), m_gpu_addresses, static_cast<std::uint32_t>(m_size)};
}

}  // namespace zel::graphics
