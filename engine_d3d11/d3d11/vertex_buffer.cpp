#include "engine_d3d11/d3d11/vertex_buffer.hpp"

#include <cstring>

#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/d3d11/scoped_map.hpp"

namespace zel::inline d3d11 {
namespace {

D3D11_BUFFER_DESC vertex_buffer_description(std::uint32_t byte_width, bool dynamic) {
    return {byte_width, dynamic ? D3D11_USAGE_DYNAMIC : D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER,
            dynamic ? static_cast<UINT>(D3D11_CPU_ACCESS_WRITE) : 0u, 0, 0};
}

}  // namespace

basic_vertex_buffer::basic_vertex_buffer(std::shared_ptr<d3d11::buffer> vertices, std::uint32_t stride,
                                         std::uint32_t offset, std::uint64_t count, const input_slot_layout& layout)
    : m_buffer(std::move(vertices)), m_stride(stride), m_offset(offset), m_count(count), m_layout(layout) {}

std::shared_ptr<vertex_buffer> basic_vertex_buffer::clone(const device_resources&) const {
    return std::make_shared<basic_vertex_buffer>(m_buffer, m_stride, m_offset, m_count, m_layout);
}

dynamic_vertex_buffer::dynamic_vertex_buffer(std::shared_ptr<d3d11::buffer> vertices, std::uint64_t count,
                                             const input_slot_layout& layout, const void* data,
                                             std::uint64_t byte_width)
    : basic_vertex_buffer(std::move(vertices), layout.stride(), 0, count, layout),
      // Zeroed, so that a buffer made without data can still be updated.
      m_copy(std::make_unique<std::byte[]>(byte_width)),
      m_copy_size(byte_width) {
    if (data && byte_width) std::memcpy(m_copy.get(), data, byte_width);
}

std::shared_ptr<vertex_buffer> dynamic_vertex_buffer::clone(const device_resources& resources) const {
    return make_vertex_buffer(resources, m_copy.get(), static_cast<std::uint32_t>(m_copy_size), layout(), count(),
                              true);
}

void dynamic_vertex_buffer::update_from(const vertex_data_source& source) {
    const auto& elements = layout().elements();
    bool any = false;
    for (const auto& e : elements)
        if (source.provides(e.semantic)) {
            any = true;
            break;
        }
    if (!any) return;
    // The source writes count vertices stride apart from each element's
    // offset; all of them must land in the copy.
    const std::uint64_t needed = count() * stride();
    if (needed > m_copy_size)
        throw d3d11_error("Dynamic vertex buffer holds " + std::to_string(m_copy_size) + " bytes, but " +
                          std::to_string(count()) + " vertices of " + std::to_string(stride()) + " bytes were asked.");
    m_dirty = true;
    for (const auto& e : elements) source.write(e.semantic, m_copy.get() + e.offset, count(), stride(), e.format);
}

void dynamic_vertex_buffer::upload(device_context& context) {
    if (!m_dirty) return;
    const zel::com_ptr<ID3D11Buffer> native = native_buffer();
    {
        scoped_map map(context, native.get(), D3D11_MAP_WRITE_DISCARD);
        std::memcpy(map.data(), m_copy.get(), m_copy_size);
    }
    m_dirty = false;
}

std::shared_ptr<vertex_buffer> make_vertex_buffer(const device_resources& resources, const void* data,
                                                  std::uint32_t byte_width, const input_slot_layout& layout,
                                                  std::uint64_t count, bool dynamic) {
    const D3D11_SUBRESOURCE_DATA initial{data, 0, 0};
    auto made = make_basic_buffer(resources, vertex_buffer_description(byte_width, dynamic), data ? &initial : nullptr);
    if (dynamic) return std::make_shared<dynamic_vertex_buffer>(std::move(made), count, layout, data, byte_width);
    return std::make_shared<basic_vertex_buffer>(std::move(made), layout.stride(), 0, count, layout);
}

std::shared_ptr<dynamic_vertex_buffer> make_dynamic_vertex_buffer(const device_resources& resources,
                                                                  const std::vector<char>& data,
                                                                  const input_slot_layout& layout,
                                                                  std::uint64_t count) {
    const auto width = static_cast<std::uint32_t>(data.size());
    const D3D11_SUBRESOURCE_DATA initial{data.data(), 0, 0};
    auto made = make_basic_buffer(resources, vertex_buffer_description(width, true), &initial);
    return std::make_shared<dynamic_vertex_buffer>(std::move(made), count, layout, data.data(), width);
}

}  // namespace zel::d3d11
