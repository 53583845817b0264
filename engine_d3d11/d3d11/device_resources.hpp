#pragma once
// The one place where native Direct3D 11 objects are created. Each wrapper
// makes one device call, returns the new interface and turns a failure
// into a function_error; input layouts, buffers and 2D textures first log a
// description of the failed request.
#include <memory>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/light_mutex.hpp"
#include "engine_d3d11/d3d11/resource_memory_statistics.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

class device;
class deferred_device_context;
class immediate_device_context;

class device_resources {
public:
    device_resources(d3d11::device& owner, std::shared_ptr<immediate_device_context> immediate,
                     zel::logging::log_registry* log);
    device_resources(const device_resources&) = delete;
    device_resources& operator=(const device_resources&) = delete;

    zel::com_ptr<ID3D11InputLayout> create_input_layout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count,
                                                        const void* bytecode, SIZE_T bytecode_size) const;
    zel::com_ptr<ID3D11Query> create_query(const D3D11_QUERY_DESC* query_desc) const;
    zel::com_ptr<ID3D11SamplerState> create_sampler_state(const D3D11_SAMPLER_DESC& desc) const;
    zel::com_ptr<ID3D11BlendState> create_blend_state(const D3D11_BLEND_DESC& desc) const;
    zel::com_ptr<ID3D11RasterizerState> create_rasterizer_state(const D3D11_RASTERIZER_DESC& desc) const;
    zel::com_ptr<ID3D11DepthStencilState> create_depth_stencil_state(const D3D11_DEPTH_STENCIL_DESC& desc) const;
    zel::com_ptr<ID3D11DepthStencilView> create_depth_stencil_view(ID3D11Resource* resource,
                                                                   const D3D11_DEPTH_STENCIL_VIEW_DESC* desc) const;
    zel::com_ptr<ID3D11RenderTargetView> create_render_target_view(ID3D11Resource* resource,
                                                                   const D3D11_RENDER_TARGET_VIEW_DESC* desc) const;
    zel::com_ptr<ID3D11ShaderResourceView> create_shader_resource_view(
        ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc) const;
    zel::com_ptr<ID3D11UnorderedAccessView> create_unordered_access_view(
        ID3D11Resource* resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc) const;
    zel::com_ptr<ID3D11ComputeShader> create_compute_shader(const void* shader_bytecode, std::uint64_t bytes,
                                                            ID3D11ClassLinkage* linkage) const;
    zel::com_ptr<ID3D11DomainShader> create_domain_shader(const void* shader_bytecode, std::uint64_t bytes,
                                                          ID3D11ClassLinkage* linkage) const;
    zel::com_ptr<ID3D11GeometryShader> create_geometry_shader(const void* shader_bytecode, std::uint64_t bytes,
                                                              ID3D11ClassLinkage* linkage) const;
    zel::com_ptr<ID3D11HullShader> create_hull_shader(const void* shader_bytecode, std::uint64_t bytes,
                                                      ID3D11ClassLinkage* linkage) const;
    zel::com_ptr<ID3D11PixelShader> create_pixel_shader(const void* shader_bytecode, std::uint64_t bytes,
                                                        ID3D11ClassLinkage* linkage) const;
    zel::com_ptr<ID3D11VertexShader> create_vertex_shader(const void* shader_bytecode, std::uint64_t bytes,
                                                          ID3D11ClassLinkage* linkage) const;
    zel::com_ptr<ID3D11GeometryShader> create_geometry_shader_with_stream_output(
        const void* bytecode, SIZE_T byte_count, const D3D11_SO_DECLARATION_ENTRY* declaration,
        UINT declaration_entry_count, const UINT* strides, UINT stride_count, UINT rasterized_stream,
        ID3D11ClassLinkage* linkage) const;
    zel::com_ptr<ID3D11Buffer> create_buffer(const D3D11_BUFFER_DESC& desc,
                                             const D3D11_SUBRESOURCE_DATA* data) const;
    zel::com_ptr<ID3D11Texture2D> create_texture_2d(const D3D11_TEXTURE2D_DESC& desc,
                                                    const D3D11_SUBRESOURCE_DATA* data) const;
    zel::com_ptr<ID3D11Texture3D> create_texture_3d(const D3D11_TEXTURE3D_DESC& desc,
                                                    const D3D11_SUBRESOURCE_DATA* data) const;
    std::shared_ptr<deferred_device_context> create_deferred_context(bool multi_gpu) const;

    d3d11::device& device() const { return m_device; }
    resource_memory_statistics& memory_statistics() const { return *m_statistics; }

private:
    // "Device removed: <reason>" when the device is gone.
    void log_removal(HRESULT hr) const;

    d3d11::device& m_device;
    std::shared_ptr<immediate_device_context> m_immediate;
    std::unique_ptr<resource_memory_statistics> m_statistics;
    std::unique_ptr<zel::light_mutex> m_creation_lock;
};

}  // namespace zel::d3d11
