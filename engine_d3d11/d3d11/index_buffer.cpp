#include "engine_d3d11/d3d11/index_buffer.hpp"

namespace zel::inline d3d11 {

basic_index_buffer::basic_index_buffer(D3D11_PRIMITIVE_TOPOLOGY topology)
    : m_format(DXGI_FORMAT_R16_UINT), m_offset(0), m_topology(topology) {}

basic_index_buffer::basic_index_buffer(std::shared_ptr<d3d11::buffer> indices, DXGI_FORMAT format,
                                       std::uint32_t offset, D3D11_PRIMITIVE_TOPOLOGY topology)
    : m_buffer(std::move(indices)), m_format(format), m_offset(offset), m_topology(topology) {}

zel::com_ptr<ID3D11Buffer> basic_index_buffer::native_buffer() const {
    return m_buffer ? m_buffer->native() : zel::com_ptr<ID3D11Buffer>{};
}

std::uint64_t basic_index_buffer::count() const {
    if (!m_buffer) return 0;
    const std::uint64_t bytes = m_buffer->description().ByteWidth;
    return m_format == DXGI_FORMAT_R16_UINT ? bytes / 2 : bytes / 4;
}

std::shared_ptr<basic_buffer> make_index_buffer_16(const device_resources& resources,
                                                   const std::vector<std::uint16_t>& indices) {
    const D3D11_BUFFER_DESC desc{static_cast<UINT>(indices.size() * sizeof(std::uint16_t)), D3D11_USAGE_IMMUTABLE,
                                 D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
    const D3D11_SUBRESOURCE_DATA data{indices.data(), 0, 0};
    return make_basic_buffer(resources, desc, &data);
}

std::shared_ptr<basic_index_buffer> make_basic_index_buffer(std::shared_ptr<buffer> indices,
                                                            D3D11_PRIMITIVE_TOPOLOGY topology) {
    return std::make_shared<basic_index_buffer>(std::move(indices), DXGI_FORMAT_R16_UINT, 0, topology);
}

std::shared_ptr<basic_index_buffer> make_triangle_list_index_buffer(const device_resources& resources,
                                                                    const std::vector<std::uint16_t>& indices) {
    return make_basic_index_buffer(make_index_buffer_16(resources, indices), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

}  // namespace zel::d3d11
