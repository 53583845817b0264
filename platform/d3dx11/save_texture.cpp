// Saving a texture: its bytes are read where the stand-in keeps them and
// handed to the imaging stand-in's BMP encoder.
#include <cstring>
#include <string>

#include "platform/d3d11/d3d11_objects.hpp"
#include "platform/d3dx11/d3dx11.hpp"
#include "platform/machine/faults.hpp"
#include "platform/wic/wic.hpp"

namespace {

// The WIC format that holds a texture format's pixels unchanged; null for
// formats the encoders cannot take.
const GUID* wic_format_of(DXGI_FORMAT format) {
    switch (format) {
        case DXGI_FORMAT_R8G8B8A8_UNORM:
        case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB: return &GUID_WICPixelFormat32bppRGBA;
        case DXGI_FORMAT_B8G8R8A8_UNORM:
        case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB: return &GUID_WICPixelFormat32bppBGRA;
        case DXGI_FORMAT_B8G8R8X8_UNORM:
        case DXGI_FORMAT_B8G8R8X8_UNORM_SRGB: return &GUID_WICPixelFormat32bppBGR;
        case DXGI_FORMAT_R8_UNORM: return &GUID_WICPixelFormat8bppGray;
        default: return nullptr;
    }
}

}  // namespace

HRESULT D3DX11SaveTextureToFileW(ID3D11DeviceContext* context, ID3D11Resource* resource,
                                 D3DX11_IMAGE_FILE_FORMAT format, LPCWSTR path) {
    if (auto injected = platform::take_fault("D3DX11SaveTextureToFile")) return static_cast<HRESULT>(*injected);
    if (!context || !resource || !path) return E_INVALIDARG;
    platform::d3d11::resource_memory* memory = platform::d3d11::memory_of(resource);
    if (!memory || memory->dimension() != D3D11_RESOURCE_DIMENSION_TEXTURE2D || memory->layouts().empty())
        return E_INVALIDARG;
    if (format != D3DX11_IFF_BMP) return E_NOTIMPL;
    const GUID* pixel_format = wic_format_of(memory->format());
    if (!pixel_format) return E_NOTIMPL;
    const platform::d3d11::subresource_layout& top = memory->layouts().front();
    const auto* pixels = reinterpret_cast<const BYTE*>(memory->bytes() + top.offset);
    return platform::wic::encode_image_file(GUID_ContainerFormatBmp, path, top.width, top.height, *pixel_format,
                                            top.row_pitch, pixels, false);
}
