#pragma once
// Subresource 0 of a resource mapped through the context's map (whose
// failure throws there) and unmapped when the scope ends.
#include "engine_d3d11/d3d11/device_context.hpp"

namespace zel::inline d3d11 {

class scoped_map {
public:
    scoped_map(device_context& context, ID3D11Resource* resource, D3D11_MAP type)
        : m_context(context), m_resource(resource), m_mapped(context.map(resource, 0, type, 0)), m_type(type) {}
    ~scoped_map() { m_context.native()->Unmap(m_resource, 0); }
    scoped_map(const scoped_map&) = delete;
    scoped_map& operator=(const scoped_map&) = delete;

    void* data() const { return m_mapped.pData; }
    const D3D11_MAPPED_SUBRESOURCE& mapped() const { return m_mapped; }
    D3D11_MAP type() const { return m_type; }
    ID3D11Resource* resource() const { return m_resource; }

private:
    device_context& m_context;
    ID3D11Resource* m_resource;
    D3D11_MAPPED_SUBRESOURCE m_mapped;
    D3D11_MAP m_type;
};

}  // namespace zel::d3d11
