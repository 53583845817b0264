#include "engine_d3d11/d3d11/buffer.hpp"

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"

namespace zel::inline d3d11 {

simple_buffer::simple_buffer(const device_resources& resources, zel::com_ptr<ID3D11Buffer> native)
    : buffer(resources.device().children()), m_native(std::move(native)) {
    m_native->GetDesc(&m_description);
    m_views = std::make_unique<resource_view_manager>(resources, *this);
}

// The views go before the native buffer they were made of.
simple_buffer::~simple_buffer() { m_views.reset(); }

basic_buffer::basic_buffer(const device_resources& resources, const D3D11_BUFFER_DESC& description,
                           const D3D11_SUBRESOURCE_DATA* data)
    : simple_buffer(resources, resources.create_buffer(description, data)),
      m_statistics(resources.memory_statistics()) {
    m_statistics.add(resource_kind_buffer, this->description().ByteWidth);
}

basic_buffer::~basic_buffer() { m_statistics.remove(resource_kind_buffer, description().ByteWidth); }

std::shared_ptr<basic_buffer> make_basic_buffer(const device_resources& resources, const D3D11_BUFFER_DESC& description,
                                                const D3D11_SUBRESOURCE_DATA* data) {
    return std::make_shared<basic_buffer>(resources, description, data);
}

}  // namespace zel::d3d11
