#include "engine_d3d11/d3d11/device_resources.hpp"

#include <string>

#include "engine/zel/logging/log.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"

namespace zel::inline d3d11 {
namespace {

std::string number(std::int32_t value) { return std::to_string(value); }
std::string number(std::uint32_t value) { return std::to_string(value); }

}  // namespace

device_resources::device_resources(d3d11::device& owner, std::shared_ptr<immediate_device_context> immediate,
                                   zel::logging::log_registry* log)
    : m_device(owner),
      m_immediate(std::move(immediate)),
      m_statistics(std::make_unique<resource_memory_statistics>(log)),
      m_creation_lock(std::make_unique<zel::light_mutex>()) {}

void device_resources::log_removal(HRESULT hr) const {
    if (hr == DXGI_ERROR_DEVICE_REMOVED)
        zel::logging::log("Device removed: " + number(static_cast<std::int32_t>(m_device.native()->GetDeviceRemovedReason())));
}

zel::com_ptr<ID3D11InputLayout> device_resources::create_input_layout(const D3D11_INPUT_ELEMENT_DESC* elements,
                                                                      UINT count, const void* bytecode,
                                                                      SIZE_T bytecode_size) const {
    zel::com_ptr<ID3D11InputLayout> result;
    const HRESULT hr = m_device.native()->CreateInputLayout(elements, count, bytecode, bytecode_size, result.receive());
    if (hr == S_OK) return result;
    result.reset();
    zel::logging::log("-> CreateInputLayout: HRESULT = " + number(static_cast<std::int32_t>(hr)));
    for (UINT i = 0; i < count; ++i) {
        const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
        zel::logging::log("   - " + std::string(e.SemanticName ? e.SemanticName : "") + " " +
                          number(static_cast<std::int32_t>(e.SemanticIndex)) + " " +
                          number(static_cast<std::int32_t>(e.Format)) + " " +
                          number(static_cast<std::int32_t>(e.InputSlot)) + " " +
                          number(static_cast<std::int32_t>(e.AlignedByteOffset)) + " " +
                          number(static_cast<std::int32_t>(e.InputSlotClass)) + " " +
                          number(static_cast<std::int32_t>(e.InstanceDataStepRate)));
    }
    log_removal(hr);
    ZEL_D3D11_CALL_FAILED("ID3D11Device::CreateInputLayout", hr, "hr");
}

zel::com_ptr<ID3D11Query> device_resources::create_query(const D3D11_QUERY_DESC* query_desc) const {
    zel::com_ptr<ID3D11Query> result;
    ZEL_D3D11_CHECKED_CALL("ID3D11Device::CreateQuery", m_device.native()->CreateQuery( query_desc, result.receive()));
    return result;
}

zel::com_ptr<ID3D11SamplerState> device_resources::create_sampler_state(const D3D11_SAMPLER_DESC& desc) const {
    zel::com_ptr<ID3D11SamplerState> result;
    ZEL_D3D11_CHECKED_CALL(nullptr, m_device.native()->CreateSamplerState(&desc, result.receive()));
    return result;
}

zel::com_ptr<ID3D11BlendState> device_resources::create_blend_state(const D3D11_BLEND_DESC& desc) const {
    zel::com_ptr<ID3D11BlendState> result;
    ZEL_D3D11_CHECKED_CALL(nullptr, m_device.native()->CreateBlendState(&desc, result.receive()));
    return result;
}

zel::com_ptr<ID3D11RasterizerState> device_resources::create_rasterizer_state(const D3D11_RASTERIZER_DESC& desc) const {
    zel::com_ptr<ID3D11RasterizerState> result;
    ZEL_D3D11_CHECKED_CALL(nullptr, m_device.native()->CreateRasterizerState(&desc, result.receive()));
    return result;
}

zel::com_ptr<ID3D11DepthStencilState> device_resources::create_depth_stencil_state(
    const D3D11_DEPTH_STENCIL_DESC& desc) const {
    zel::com_ptr<ID3D11DepthStencilState> result;
    ZEL_D3D11_CHECKED_CALL(nullptr, m_device.native()->CreateDepthStencilState(&desc, result.receive()));
    return result;
}

zel::com_ptr<ID3D11DepthStencilView> device_resources::create_depth_stencil_view(
    ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc) const {
    zel::com_ptr<ID3D11DepthStencilView> result;
    ZEL_D3D11_CHECKED_CALL(nullptr, m_device.native()->CreateDepthStencilView( resource, desc, result.receive()));
    return result;
}

zel::com_ptr<ID3D11RenderTargetView> device_resources::create_render_target_view(
    ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc) const {
    zel::com_ptr<ID3D11RenderTargetView> result;
    ZEL_D3D11_CHECKED_CALL(nullptr, m_device.native()->CreateRenderTargetView( resource, desc, result.receive()));
    return result;
}

zel::com_ptr<ID3D11ShaderResourceView> device_resources::create_shader_resource_view(
    ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc) const {
    zel::com_ptr<ID3D11ShaderResourceView> result;
    ZEL_D3D11_CHECKED_CALL(nullptr, m_device.native()->CreateShaderResourceView( resource, desc, result.receive()));
    return result;
}

zel::com_ptr<ID3D11UnorderedAccessView> device_resources::create_unordered_access_view(
    ID3D11Resource* resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc) const {
    zel::com_ptr<ID3D11UnorderedAccessView> result;
    ZEL_D3D11_CHECKED_CALL(nullptr, m_device.native()->CreateUnorderedAccessView( resource, desc, result.receive()));
    return result;
}

zel::com_ptr<ID3D11ComputeShader> device_resources::create_compute_shader(const void* shader_bytecode,
                                                                          std::uint64_t bytes,
                                                                          ID3D11ClassLinkage* linkage) const {
    zel::com_ptr<ID3D11ComputeShader> result;
    ZEL_D3D11_CHECKED_CALL("ID3D11Device::CreateComputeShader",
                           m_device.native()->CreateComputeShader( shader_bytecode, bytes, linkage, result.receive()));
    return result;
}

zel::com_ptr<ID3D11DomainShader> device_resources::create_domain_shader(const void* shader_bytecode,
                                                                        std::uint64_t bytes,
                                                                        ID3D11ClassLinkage* linkage) const {
    zel::com_ptr<ID3D11DomainShader> result;
    ZEL_D3D11_CHECKED_CALL("ID3D11Device::CreateDomainShader",
                           m_device.native()->CreateDomainShader( shader_bytecode, bytes, linkage, result.receive()));
    return result;
}

zel::com_ptr<ID3D11GeometryShader> device_resources::create_geometry_shader(const void* shader_bytecode,
                                                                            std::uint64_t bytes,
                                                                            ID3D11ClassLinkage* linkage) const {
    zel::com_ptr<ID3D11GeometryShader> result;
    ZEL_D3D11_CHECKED_CALL("ID3D11Device::CreateGeometryShader",
                           m_device.native()->CreateGeometryShader( shader_bytecode, bytes, linkage, result.receive()));
    return result;
}

zel::com_ptr<ID3D11HullShader> device_resources::create_hull_shader(const void* shader_bytecode, std::uint64_t bytes,
                                                                    ID3D11ClassLinkage* linkage) const {
    zel::com_ptr<ID3D11HullShader> result;
    ZEL_D3D11_CHECKED_CALL("ID3D11Device::CreateHullShader",
                           m_device.native()->CreateHullShader( shader_bytecode, bytes, linkage, result.receive()));
    return result;
}

zel::com_ptr<ID3D11PixelShader> device_resources::create_pixel_shader(const void* shader_bytecode,
                                                                      std::uint64_t bytes,
                                                                      ID3D11ClassLinkage* linkage) const {
    zel::com_ptr<ID3D11PixelShader> result;
    ZEL_D3D11_CHECKED_CALL("ID3D11Device::CreatePixelShader",
                           m_device.native()->CreatePixelShader( shader_bytecode, bytes, linkage, result.receive()));
    return result;
}

zel::com_ptr<ID3D11VertexShader> device_resources::create_vertex_shader(const void* shader_bytecode,
                                                                        std::uint64_t bytes,
                                                                        ID3D11ClassLinkage* linkage) const {
    zel::com_ptr<ID3D11VertexShader> result;
    ZEL_D3D11_CHECKED_CALL("ID3D11Device::CreateVertexShader",
                           m_device.native()->CreateVertexShader( shader_bytecode, bytes, linkage, result.receive()));
    return result;
}

zel::com_ptr<ID3D11GeometryShader> device_resources::create_geometry_shader_with_stream_output(
    const void* bytecode, SIZE_T byte_count, const D3D11_SO_DECLARATION_ENTRY* declaration,
    UINT declaration_entry_count, const UINT* strides, UINT stride_count, UINT rasterized_stream,
    ID3D11ClassLinkage* linkage) const {
    zel::com_ptr<ID3D11GeometryShader> result;
    ZEL_D3D11_CHECKED_CALL(nullptr, m_device.native()->CreateGeometryShaderWithStreamOutput( bytecode, byte_count, declaration, declaration_entry_count, strides, stride_count, rasterized_stream, linkage, result.receive()));
    return result;
}

zel::com_ptr<ID3D11Buffer> device_resources::create_buffer(const D3D11_BUFFER_DESC& desc,
                                                           const D3D11_SUBRESOURCE_DATA* data) const {
    zel::light_mutex::scoped_lock guard(*m_creation_lock);
    zel::com_ptr<ID3D11Buffer> result;
    const HRESULT hr = m_device.native()->CreateBuffer(&desc, data, result.receive());
    if (hr == S_OK) return result;
    result.reset();
    using zel::logging::log;
    log("-> CreateBuffer: HRESULT = " + number(static_cast<std::int32_t>(hr)));
    if (data)
        log("   - Pitch: " + number(data->SysMemPitch) + " SlicePitch: " + number(data->SysMemSlicePitch) +
            " HasData: " + number(static_cast<std::int32_t>(data->pSysMem != nullptr)));
    log("   - ByteWidth = " + number(desc.ByteWidth));
    log("   - Usage = " + number(static_cast<std::int32_t>(desc.Usage)));
    log("   - BindFlags = " + number(desc.BindFlags));
    log("   - CPUAccessFlags = " + number(desc.CPUAccessFlags));
    log("   - MiscFlags = " + number(desc.MiscFlags));
    log("   - StructureByteStride = " + number(desc.StructureByteStride));
    log_removal(hr);
    ZEL_D3D11_CALL_FAILED("ID3D11Device::CreateBuffer", hr, "hr");
}

zel::com_ptr<ID3D11Texture2D> device_resources::create_texture_2d(const D3D11_TEXTURE2D_DESC& desc,
                                                                  const D3D11_SUBRESOURCE_DATA* data) const {
    // Initial data without bytes makes an uninitialised texture.
    const D3D11_SUBRESOURCE_DATA* safe_data = data && data->pSysMem ? data : nullptr;
    zel::com_ptr<ID3D11Texture2D> result;
    const HRESULT hr = m_device.native()->CreateTexture2D(&desc, safe_data, result.receive());
    if (hr == S_OK) return result;
    result.reset();
    using zel::logging::log;
    log("-> CreateTexture2D: HRESULT = " + number(static_cast<std::int32_t>(hr)));
    log("   - Width = " + number(desc.Width));
    log("   - Height = " + number(desc.Height));
    log("   - Format = " + number(static_cast<std::int32_t>(desc.Format)));
    log("   - MipLevels = " + number(desc.MipLevels));
    log("   - BindFlags = " + number(desc.BindFlags));
    log("   - Usage = " + number(static_cast<std::int32_t>(desc.Usage)));
    log_removal(hr);
    ZEL_D3D11_CALL_FAILED("ID3D11Device::CreateTexture2D", hr, "hr");
}

zel::com_ptr<ID3D11Texture3D> device_resources::create_texture_3d(const D3D11_TEXTURE3D_DESC& desc,
                                                                  const D3D11_SUBRESOURCE_DATA* data) const {
    const D3D11_SUBRESOURCE_DATA* safe_data = data && data->pSysMem ? data : nullptr;
    zel::com_ptr<ID3D11Texture3D> result;
    ZEL_D3D11_CHECKED_CALL(nullptr, m_device.native()->CreateTexture3D(&desc, safe_data, result.receive()));
    return result;
}

std::shared_ptr<deferred_device_context> device_resources::create_deferred_context(bool multi_gpu) const {
    const UINT command_list_flags = 0;
    if (m_device.native1()) {
        zel::com_ptr<ID3D11DeviceContext1> native;
        ZEL_D3D11_CHECKED_CALL("ID3D11Device::CreateDeferredContext1",
                               m_device.native1()->CreateDeferredContext1( command_list_flags, native.receive()));
        return std::make_shared<deferred_device_context>(m_device, std::move(native), multi_gpu);
    }
    zel::com_ptr<ID3D11DeviceContext> native;
    ZEL_D3D11_CHECKED_CALL("ID3D11Device::CreateDeferredContext",
                           m_device.native()->CreateDeferredContext( command_list_flags, native.receive()));
    return std::make_shared<deferred_device_context>(m_device, std::move(native), multi_gpu);
}

}  // namespace zel::d3d11
