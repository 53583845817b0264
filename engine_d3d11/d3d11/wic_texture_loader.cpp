#include "engine_d3d11/d3d11/wic_texture_loader.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/zel/dx/wic_texture_loader.hpp"
#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/d3d11/dds_format.hpp"

namespace zel::inline d3d11 {
namespace {

// The tables are the Direct3D 12 loader's but for the 16-bit colour
// formats, which this loader widens to 32bppRGBA instead of using them.
bool widened_16_bit_colour(REFWICPixelFormatGUID format) {
    return format == GUID_WICPixelFormat16bppBGR555 || format == GUID_WICPixelFormat16bppBGRA5551 ||
           format == GUID_WICPixelFormat16bppBGR565;
}

// The longest side a texture may have on the device.
std::uint32_t feature_level_limit(ID3D11Device* device) {
    switch (device->GetFeatureLevel()) {
        case D3D_FEATURE_LEVEL_9_1:
        case D3D_FEATURE_LEVEL_9_2: return 2048;
        case D3D_FEATURE_LEVEL_9_3: return 4096;
        case D3D_FEATURE_LEVEL_10_0:
        case D3D_FEATURE_LEVEL_10_1: return 8192;
        default: return 16384;
    }
}

HRESULT create_texture_from_frame(ID3D11Device* device, IWICImagingFactory* factory, IWICBitmapFrameDecode* frame,
                                  ID3D11Resource** texture, std::uint64_t limit) {
    UINT width = 0;
    UINT height = 0;
    if (const HRESULT hr = frame->GetSize(&width, &height); hr < 0) return hr;
    if (limit == 0) limit = feature_level_limit(device);

    UINT new_width = width;
    UINT new_height = height;
    if (width > limit || height > limit) {
        const float ratio = static_cast<float>(height) / static_cast<float>(width);
        const auto side = static_cast<UINT>(limit);
        // A very long, thin image keeps one pixel across rather than none.
        if (width > height) {
            new_width = side;
            new_height = std::max(static_cast<UINT>(static_cast<float>(side) * ratio), 1u);
        } else {
            new_width = std::max(static_cast<UINT>(static_cast<float>(side) / ratio), 1u);
            new_height = side;
        }
    }

    WICPixelFormatGUID frame_format{};
    if (const HRESULT hr = frame->GetPixelFormat(&frame_format); hr < 0) return hr;
    GUID target = frame_format;
    DXGI_FORMAT format = dxgi_format_of_wic_format(frame_format);
    if (format == DXGI_FORMAT_UNKNOWN) {
        const GUID* converted = wic_conversion_target(frame_format);
        if (!converted) return dds::not_supported;
        target = *converted;
        format = dxgi_format_of_wic_format(target);
    }
    std::uint32_t bits = zel::graphics::dx::wic_bits_per_pixel(target);
    if (bits == 0) return E_FAIL;

    UINT support = 0;
    if (device->CheckFormatSupport(format, &support) < 0 || !(support & D3D11_FORMAT_SUPPORT_TEXTURE2D)) {
        target = GUID_WICPixelFormat32bppRGBA;
        format = DXGI_FORMAT_R8G8B8A8_UNORM;
        bits = 32;
    }

    // Computed in 64 bits: the imaging calls and the subresource record take
    // 32-bit sizes, and an image that does not fit them is refused rather
    // than truncated.
    const std::uint64_t row_pitch = (std::uint64_t{new_width} * bits + 7) / 8;
    const std::uint64_t image_size = row_pitch * new_height;
    if (image_size > std::numeric_limits<UINT>::max()) return WINCODEC_ERR_VALUEOVERFLOW;
    const auto pitch = static_cast<UINT>(row_pitch);
    const auto bytes = static_cast<UINT>(image_size);
    std::vector<BYTE> pixels;
    try {
        pixels.resize(bytes);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }

    const auto convert = [&](IWICBitmapSource* source) {
        zel::com_ptr<IWICFormatConverter> converter;
        HRESULT hr = factory->CreateFormatConverter(converter.receive());
        if (hr >= 0)
            hr = converter->Initialize(source, target, WICBitmapDitherTypeErrorDiffusion, nullptr, 0.0,
                                       WICBitmapPaletteTypeCustom);
        if (hr >= 0) hr = converter->CopyPixels(nullptr, pitch, bytes, pixels.data());
        return hr;
    };
    HRESULT hr = S_OK;
    const bool resized = new_width != width || new_height != height;
    if (!resized && target == frame_format) {
        hr = frame->CopyPixels(nullptr, pitch, bytes, pixels.data());
    } else if (resized) {
        zel::com_ptr<IWICBitmapScaler> scaler;
        hr = factory->CreateBitmapScaler(scaler.receive());
        if (hr >= 0) hr = scaler->Initialize(frame, new_width, new_height, WICBitmapInterpolationModeFant);
        WICPixelFormatGUID scaled_format{};
        if (hr >= 0) hr = scaler->GetPixelFormat(&scaled_format);
        if (hr >= 0)
            hr = scaled_format == target ? scaler->CopyPixels(nullptr, pitch, bytes, pixels.data())
                                         : convert(scaler.get());
    } else {
        hr = convert(frame);
    }
    if (hr < 0) return hr;

    const D3D11_TEXTURE2D_DESC desc{new_width,           new_height, 1, 1, format, {1, 0}, D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_SHADER_RESOURCE, 0,          0};
    const D3D11_SUBRESOURCE_DATA record{pixels.data(), pitch, bytes};
    ID3D11Texture2D* made = nullptr;
    hr = device->CreateTexture2D(&desc, &record, &made);
    if (hr >= 0 && made) *texture = made;
    return hr;
}

}  // namespace

DXGI_FORMAT dxgi_format_of_wic_format(REFWICPixelFormatGUID format) {
    return widened_16_bit_colour(format) ? DXGI_FORMAT_UNKNOWN
                                         : zel::graphics::dx::dxgi_format_of_wic_pixel_format(format);
}

const GUID* wic_conversion_target(REFWICPixelFormatGUID format) {
    return widened_16_bit_colour(format) ? &GUID_WICPixelFormat32bppRGBA
                                         : zel::graphics::dx::wic_conversion_target(format);
}

HRESULT create_wic_texture_from_memory(ID3D11Device* device, const std::uint8_t* data, std::size_t size,
                                       ID3D11Resource** texture, int halve_count) {
    if (!data || !texture) return E_INVALIDARG;
    if (size == 0) return E_FAIL;
    if (size > std::numeric_limits<std::uint32_t>::max()) return dds::file_too_large;
    if (!device) return E_INVALIDARG;
    // One factory for the process, made under a lock, so that two threads
    // loading their first image at once share it.
    IWICImagingFactory* factory = zel::graphics::dx::wic_factory();
    if (!factory) return E_NOINTERFACE;

    zel::com_ptr<IWICStream> stream;
    HRESULT hr = factory->CreateStream(stream.receive());
    if (hr < 0) return hr;
    hr = stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    if (hr < 0) return hr;
    zel::com_ptr<IWICBitmapDecoder> decoder;
    hr = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.receive());
    if (hr < 0) return hr;
    zel::com_ptr<IWICBitmapFrameDecode> frame;
    hr = decoder->GetFrame(0, frame.receive());
    if (hr < 0) return hr;

    std::uint64_t limit = 0;
    if (halve_count != 0) {
        UINT width = 0;
        UINT height = 0;
        hr = frame->GetSize(&width, &height);
        if (hr < 0) return hr;
        const unsigned shift = static_cast<unsigned>(halve_count) & 63u;
        limit = shift >= 32 ? 0 : std::max(width, height) >> shift;
    }
    return create_texture_from_frame(device, factory, frame.get(), texture, limit);
}

}  // namespace zel::d3d11
