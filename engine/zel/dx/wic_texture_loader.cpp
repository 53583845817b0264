#include "engine/zel/dx/wic_texture_loader.hpp"

#include <bit>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/logging/log.hpp"

namespace zel::graphics::dx {
namespace {

// Where failed WIC calls are reported, as this decoder's reports name them.
constexpr const char* loader_source = "engine/zel/dx/wic_texture_loader";
enum call_line : int {
    stream_creation = 376,
    stream_initialisation = 379,
    decoder_creation = 384,
    frame_line = 388,
    size_line = 392,
    pixel_format_line = 443,
    direct_copy = 492,
    scaler_creation = 503,
    scaler_setup = 506,
    scaler_format = 510,
    scaler_copy = 516,
    scaled_converter_creation = 522,
    scaled_converter_setup = 525,
    scaled_converter_copy = 528,
    converter_creation = 540,
    converter_setup = 543,
    converter_copy = 546,
};

struct direct_row {
    const GUID* wic;
    DXGI_FORMAT dxgi;
};

const direct_row direct_formats[] = {
    {&GUID_WICPixelFormat128bppRGBAFloat, DXGI_FORMAT(2)},
    {&GUID_WICPixelFormat64bppRGBAHalf, DXGI_FORMAT(10)},
    {&GUID_WICPixelFormat64bppRGBA, DXGI_FORMAT(11)},
    {&GUID_WICPixelFormat32bppRGBA, DXGI_FORMAT(28)},
    {&GUID_WICPixelFormat32bppBGRA, DXGI_FORMAT(87)},
    {&GUID_WICPixelFormat32bppBGR, DXGI_FORMAT(88)},
    {&GUID_WICPixelFormat32bppRGBA1010102XR, DXGI_FORMAT(89)},
    {&GUID_WICPixelFormat32bppRGBA1010102, DXGI_FORMAT(24)},
    {&GUID_WICPixelFormat32bppRGBE, DXGI_FORMAT(67)},
    {&GUID_WICPixelFormat16bppBGRA5551, DXGI_FORMAT(86)},
    {&GUID_WICPixelFormat16bppBGR565, DXGI_FORMAT(85)},
    {&GUID_WICPixelFormat32bppGrayFloat, DXGI_FORMAT(41)},
    {&GUID_WICPixelFormat16bppGrayHalf, DXGI_FORMAT(54)},
    {&GUID_WICPixelFormat16bppGray, DXGI_FORMAT(56)},
    {&GUID_WICPixelFormat8bppGray, DXGI_FORMAT(61)},
    {&GUID_WICPixelFormat8bppAlpha, DXGI_FORMAT(65)},
};

struct conversion_row {
    const GUID* from;
    const GUID* to;
};

const conversion_row conversions[] = {
    {&GUID_WICPixelFormatBlackWhite, &GUID_WICPixelFormat8bppGray},
    {&GUID_WICPixelFormat1bppIndexed, &GUID_WICPixelFormat32bppRGBA},
    {&GUID_WICPixelFormat2bppIndexed, &GUID_WICPixelFormat32bppRGBA},
    {&GUID_WICPixelFormat4bppIndexed, &GUID_WICPixelFormat32bppRGBA},
    {&GUID_WICPixelFormat8bppIndexed, &GUID_WICPixelFormat32bppRGBA},
    {&GUID_WICPixelFormat2bppGray, &GUID_WICPixelFormat8bppGray},
    {&GUID_WICPixelFormat4bppGray, &GUID_WICPixelFormat8bppGray},
    {&GUID_WICPixelFormat16bppGrayFixedPoint, &GUID_WICPixelFormat16bppGrayHalf},
    {&GUID_WICPixelFormat32bppGrayFixedPoint, &GUID_WICPixelFormat32bppGrayFloat},
    {&GUID_WICPixelFormat16bppBGR555, &GUID_WICPixelFormat16bppBGRA5551},
    {&GUID_WICPixelFormat32bppBGR101010, &GUID_WICPixelFormat32bppRGBA1010102},
    {&GUID_WICPixelFormat24bppBGR, &GUID_WICPixelFormat32bppRGBA},
    {&GUID_WICPixelFormat24bppRGB, &GUID_WICPixelFormat32bppRGBA},
    {&GUID_WICPixelFormat32bppPBGRA, &GUID_WICPixelFormat32bppRGBA},
    {&GUID_WICPixelFormat32bppPRGBA, &GUID_WICPixelFormat32bppRGBA},
    {&GUID_WICPixelFormat48bppRGB, &GUID_WICPixelFormat64bppRGBA},
    {&GUID_WICPixelFormat48bppBGR, &GUID_WICPixelFormat64bppRGBA},
    {&GUID_WICPixelFormat64bppBGRA, &GUID_WICPixelFormat64bppRGBA},
    {&GUID_WICPixelFormat64bppPRGBA, &GUID_WICPixelFormat64bppRGBA},
    {&GUID_WICPixelFormat64bppPBGRA, &GUID_WICPixelFormat64bppRGBA},
    {&GUID_WICPixelFormat48bppRGBFixedPoint, &GUID_WICPixelFormat64bppRGBAHalf},
    {&GUID_WICPixelFormat48bppBGRFixedPoint, &GUID_WICPixelFormat64bppRGBAHalf},
    {&GUID_WICPixelFormat64bppRGBAFixedPoint, &GUID_WICPixelFormat64bppRGBAHalf},
    {&GUID_WICPixelFormat64bppBGRAFixedPoint, &GUID_WICPixelFormat64bppRGBAHalf},
    {&GUID_WICPixelFormat64bppRGBFixedPoint, &GUID_WICPixelFormat64bppRGBAHalf},
    {&GUID_WICPixelFormat64bppRGBHalf, &GUID_WICPixelFormat64bppRGBAHalf},
    {&GUID_WICPixelFormat48bppRGBHalf, &GUID_WICPixelFormat64bppRGBAHalf},
    {&GUID_WICPixelFormat128bppPRGBAFloat, &GUID_WICPixelFormat128bppRGBAFloat},
    {&GUID_WICPixelFormat128bppRGBFloat, &GUID_WICPixelFormat128bppRGBAFloat},
    {&GUID_WICPixelFormat128bppRGBAFixedPoint, &GUID_WICPixelFormat128bppRGBAFloat},
    {&GUID_WICPixelFormat128bppRGBFixedPoint, &GUID_WICPixelFormat128bppRGBAFloat},
    {&GUID_WICPixelFormat32bppCMYK, &GUID_WICPixelFormat32bppRGBA},
    {&GUID_WICPixelFormat64bppCMYK, &GUID_WICPixelFormat64bppRGBA},
    {&GUID_WICPixelFormat40bppCMYKAlpha, &GUID_WICPixelFormat64bppRGBA},
    {&GUID_WICPixelFormat80bppCMYKAlpha, &GUID_WICPixelFormat64bppRGBA},
    {&GUID_WICPixelFormat96bppRGBFixedPoint, &GUID_WICPixelFormat128bppRGBAFloat},
};

bool in_direct_table(REFWICPixelFormatGUID format) {
    for (const direct_row& row : direct_formats)
        if (*row.wic == format) return true;
    return false;
}

// Formats with an sRGB variant, and that variant.
struct srgb_pair {
    std::uint32_t linear;
    std::uint32_t srgb;
};
constexpr srgb_pair srgb_pairs[] = {{28, 29}, {71, 72}, {74, 75}, {77, 78}, {87, 91}, {88, 93}, {98, 99}};

DXGI_FORMAT srgb_variant(DXGI_FORMAT format) {
    for (const srgb_pair& pair : srgb_pairs)
        if (pair.linear == format) return DXGI_FORMAT(pair.srgb);
    return format;
}

bool is_srgb_image(IWICBitmapDecoder* decoder, IWICBitmapFrameDecode* frame) {
    GUID container{};
    if (decoder->GetContainerFormat(&container) != S_OK) return false;
    com_ptr<IWICMetadataQueryReader> reader;
    if (frame->GetMetadataQueryReader(reader.receive()) != S_OK || !reader) return false;
    PROPVARIANT value;
    PropVariantInit(&value);
    bool srgb = false;
    if (container == GUID_ContainerFormatPng) {
        srgb = reader->GetMetadataByName(L"/sRGB/RenderingIntent", &value) == S_OK && value.vt == VT_UI1;
    } else {
        srgb = reader->GetMetadataByName(L"System.Image.ColorSpace", &value) == S_OK && value.vt == VT_UI2 &&
               value.uiVal == 1;
    }
    PropVariantClear(&value);
    return srgb;
}

std::mutex factory_creation;

}  // namespace

IWICImagingFactory* wic_factory() {
    // Guarded, so that the first decodes on two threads make one factory.
    static IWICImagingFactory* factory = nullptr;
    std::lock_guard lock(factory_creation);
    if (factory) return factory;
    const auto create = [] {
        IWICImagingFactory* made = nullptr;
        const HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_IWICImagingFactory, reinterpret_cast<LPVOID*>(&made));
        return std::make_pair(hr, made);
    };
    auto [hr, made] = create();
    if (hr == CO_E_NOTINITIALIZED) {
        CoInitialize(nullptr);
        std::tie(hr, made) = create();
    }
    if (hr == S_OK) factory = made;
    return factory;
}

std::uint32_t wic_bits_per_pixel(REFWICPixelFormatGUID format) {
    IWICImagingFactory* factory = wic_factory();
    if (!factory) return 0;
    com_ptr<IWICComponentInfo> info;
    if (factory->CreateComponentInfo(format, info.receive()) != S_OK) return 0;
    WICComponentType type{};
    if (info->GetComponentType(&type) != S_OK || type != WICPixelFormat) return 0;
    com_ptr<IWICPixelFormatInfo> pixel_info;
    if (info->QueryInterface(IID_PPV_ARGS(pixel_info.receive())) != S_OK) return 0;
    UINT bits = 0;
    if (pixel_info->GetBitsPerPixel(&bits) != S_OK) return 0;
    return bits;
}

DXGI_FORMAT dxgi_format_of_wic_pixel_format(REFWICPixelFormatGUID format) {
    for (const direct_row& row : direct_formats)
        if (*row.wic == format) return row.dxgi;
    return DXGI_FORMAT_UNKNOWN;
}

GUID wic_pixel_format_of_dxgi_format(DXGI_FORMAT format) {
    DXGI_FORMAT linear = format;
    for (const direct_row& row : direct_formats)
        if (srgb_variant(row.dxgi) == format) linear = row.dxgi;
    for (const direct_row& row : direct_formats)
        if (row.dxgi == linear) return *row.wic;
    return GUID_WICPixelFormatDontCare;
}

const GUID* wic_conversion_target(REFWICPixelFormatGUID format) {
    for (const conversion_row& row : conversions)
        if (*row.from == format) return row.to;
    return nullptr;
}

bool is_srgb_variant(DXGI_FORMAT format) {
    for (const srgb_pair& pair : srgb_pairs)
        if (pair.srgb == format) return true;
    return false;
}

DXGI_FORMAT apply_srgb_from_metadata(IWICBitmapDecoder* decoder, IWICBitmapFrameDecode* frame, DXGI_FORMAT format) {
    return is_srgb_image(decoder, frame) ? srgb_variant(format) : format;
}

void wic_texture_size(std::uint32_t width, std::uint32_t height, std::uint32_t& new_width, std::uint32_t& new_height) {
    new_width = width;
    new_height = height;
    if (width <= max_wic_texture_size && height <= max_wic_texture_size) return;
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    if (width > height) {
        new_width = max_wic_texture_size;
        new_height = static_cast<std::uint32_t>(aspect * static_cast<float>(max_wic_texture_size));
    } else {
        new_height = max_wic_texture_size;
        new_width = static_cast<std::uint32_t>(static_cast<float>(max_wic_texture_size) / aspect);
    }
    // An aspect ratio beyond 16384 : 1 keeps one pixel on the short side
    // rather than making an empty texture.
    if (new_width == 0) new_width = 1;
    if (new_height == 0) new_height = 1;
}

native_texture create_wic_texture_from_memory(texture_creation_function create, texture_desc* out_desc,
                                              const std::uint8_t* data, std::uint64_t size) {
    const texture_creation_function creation = std::move(create);
    const char* const signature = __PRETTY_FUNCTION__;
    const auto check = [signature](HRESULT hr, int line) {
        if (hr != S_OK) throw function_error(hr, loader_source, line, signature, "hr");
    };
    if (!data) return native_texture();
    IWICImagingFactory* factory = wic_factory();
    if (!factory) return native_texture();

    com_ptr<IWICStream> stream;
    check(factory->CreateStream(stream.receive()), stream_creation);
    check(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size)), stream_initialisation);
    com_ptr<IWICBitmapDecoder> decoder;
    check(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.receive()),
          decoder_creation);
    com_ptr<IWICBitmapFrameDecode> frame;
    check(decoder->GetFrame(0, frame.receive()), frame_line);
    UINT width = 0;
    UINT height = 0;
    check(frame->GetSize(&width, &height), size_line);

    std::uint32_t new_width = 0;
    std::uint32_t new_height = 0;
    wic_texture_size(width, height, new_width, new_height);
    if (!std::has_single_bit(new_width) || !std::has_single_bit(new_height))
        logging::log("NPOT " + std::to_string(new_width) + " " + std::to_string(new_height));

    WICPixelFormatGUID frame_format{};
    check(frame->GetPixelFormat(&frame_format), pixel_format_line);
    GUID target = frame_format;
    if (!in_direct_table(frame_format)) {
        const GUID* converted = wic_conversion_target(frame_format);
        if (!converted) return native_texture();
        target = *converted;
    }
    const DXGI_FORMAT format =
        apply_srgb_from_metadata(decoder.get(), frame.get(), dxgi_format_of_wic_pixel_format(target));
    if (format == DXGI_FORMAT_UNKNOWN) return native_texture();
    const std::uint32_t bits = wic_bits_per_pixel(target);
    if (bits == 0) return native_texture();

    // Computed in 64 bits: the imaging calls and the subresource record take
    // 32-bit sizes, and an image that does not fit them is refused rather
    // than truncated.
    const std::uint64_t row_pitch = (std::uint64_t{new_width} * bits + 7) / 8;
    const std::uint64_t image_size = row_pitch * new_height;
    ZEL_DX_CHECK_MESSAGE(image_size <= std::uint64_t(std::numeric_limits<std::int32_t>::max()),
                         "Image too large for one texture.");
    const auto pitch = static_cast<UINT>(row_pitch);
    const auto bytes = static_cast<UINT>(image_size);
    std::vector<BYTE> pixels(bytes);

    const auto convert = [&](IWICBitmapSource* source, int creation_line, int setup_line, int copy_line) {
        com_ptr<IWICFormatConverter> converter;
        check(factory->CreateFormatConverter(converter.receive()), creation_line);
        check(converter->Initialize(source, target, WICBitmapDitherTypeErrorDiffusion, nullptr, 0.0,
                                    WICBitmapPaletteTypeCustom),
              setup_line);
        check(converter->CopyPixels(nullptr, pitch, bytes, pixels.data()), copy_line);
    };
    const bool resized = new_width != width || new_height != height;
    if (!resized && target == frame_format) {
        check(frame->CopyPixels(nullptr, pitch, bytes, pixels.data()), direct_copy);
    } else if (!resized) {
        convert(frame.get(), converter_creation, converter_setup, converter_copy);
    } else {
        com_ptr<IWICBitmapScaler> scaler;
        check(factory->CreateBitmapScaler(scaler.receive()), scaler_creation);
        check(scaler->Initialize(frame.get(), new_width, new_height, WICBitmapInterpolationModeFant), scaler_setup);
        WICPixelFormatGUID scaled_format{};
        check(scaler->GetPixelFormat(&scaled_format), scaler_format);
        if (scaled_format == target)
            check(scaler->CopyPixels(nullptr, pitch, bytes, pixels.data()), scaler_copy);
        else
            convert(scaler.get(), scaled_converter_creation, scaled_converter_setup, scaled_converter_copy);
    }

    texture_desc desc(format, texture_desc::shader_resource, static_cast<std::int32_t>(new_width),
                      static_cast<std::int32_t>(new_height), 0, 1, 1);
    const subresource_data record{pixels.data(), static_cast<std::int32_t>(pitch), static_cast<std::int32_t>(bytes)};
    if (out_desc) *out_desc = desc;
    return creation(desc, &record);
}

}  // namespace zel::graphics::dx
