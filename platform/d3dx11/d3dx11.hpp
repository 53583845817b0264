#pragma once
// Direct3D 11 extension library stand-in: saving a texture to an image file.
#include "platform/d3d11/d3d11.hpp"

// The image file formats, numbered as the platform numbers them.
enum D3DX11_IMAGE_FILE_FORMAT : std::uint32_t {
    D3DX11_IFF_BMP = 0,
    D3DX11_IFF_JPG = 1,
    D3DX11_IFF_PNG = 3,
    D3DX11_IFF_DDS = 4,
    D3DX11_IFF_TIFF = 10,
    D3DX11_IFF_GIF = 11,
    D3DX11_IFF_WMP = 12,
};

// Writes the top level of a 2D texture's first item, as its bytes stand, to
// a BMP file. E_INVALIDARG without context, resource or path, or for a
// resource that is not a 2D texture; E_NOTIMPL for the other file formats
// and for pixel formats that hold no 8-bit colour or gray; otherwise the
// encoder's result. Fault name "D3DX11SaveTextureToFile".
HRESULT D3DX11SaveTextureToFileW(ID3D11DeviceContext* context, ID3D11Resource* resource,
                                 D3DX11_IMAGE_FILE_FORMAT format, LPCWSTR path);
#define D3DX11SaveTextureToFile D3DX11SaveTextureToFileW
