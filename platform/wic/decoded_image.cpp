#include "platform/wic/decoded_image.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include <stb_image.h>

#include "platform/wic/pixel_codec.hpp"

namespace platform::wic {
namespace {

constexpr std::uint64_t max_expansion = 4096;
constexpr BYTE png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool starts_with(const BYTE* data, std::size_t size, const void* prefix, std::size_t length) {
    return size >= length && std::memcmp(data, prefix, length) == 0;
}

std::uint32_t big_endian32(const BYTE* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The pixel format a decoder of this container reports for the file's
// channel count and depth.
GUID frame_format(const GUID& container, int channels, bool sixteen_bits) {
    if (container == GUID_ContainerFormatPng) {
        if (channels == 1) return sixteen_bits ? GUID_WICPixelFormat16bppGray : GUID_WICPixelFormat8bppGray;
        if (channels == 3) return sixteen_bits ? GUID_WICPixelFormat48bppRGB : GUID_WICPixelFormat24bppRGB;
        return sixteen_bits ? GUID_WICPixelFormat64bppRGBA : GUID_WICPixelFormat32bppRGBA;
    }
    if (container == GUID_ContainerFormatJpeg)
        return channels == 1 ? GUID_WICPixelFormat8bppGray : GUID_WICPixelFormat24bppRGB;
    if (container == GUID_ContainerFormatBmp)
        return channels == 4 ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    return GUID_WICPixelFormat32bppRGBA;
}

// The channels stb_image is asked for, per reported format: gray with
// alpha is widened to RGBA.
int requested_channels(const GUID& format) {
    const pixel_format_traits* traits = find_pixel_format(format);
    return traits->channels == 1 ? 1 : traits->alpha ? 4 : 3;
}

}  // namespace

HRESULT identify_container(const BYTE* data, std::size_t size, GUID* container) {
    static const BYTE jpeg[] = {0xFF, 0xD8, 0xFF};
    if (!data || !container) return E_INVALIDARG;
    if (starts_with(data, size, png_signature, sizeof png_signature))
        *container = GUID_ContainerFormatPng;
    else if (starts_with(data, size, jpeg, sizeof jpeg))
        *container = GUID_ContainerFormatJpeg;
    else if (starts_with(data, size, "BM", 2))
        *container = GUID_ContainerFormatBmp;
    else if (starts_with(data, size, "GIF87a", 6) || starts_with(data, size, "GIF89a", 6))
        *container = GUID_ContainerFormatGif;
    else
        return WINCODEC_ERR_COMPONENTNOTFOUND;
    return S_OK;
}

std::optional<BYTE> png_srgb_intent(const BYTE* data, std::size_t size) {
    if (!data || !starts_with(data, size, png_signature, sizeof png_signature)) return std::nullopt;
    std::size_t at = sizeof png_signature;
    // Each chunk: length, type, data, CRC. The sRGB chunk must come before
    // the image data, so the walk ends there.
    while (size - at >= 12) {
        const std::uint64_t length = big_endian32(data + at);
        const BYTE* type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
        if (length + 12 > size - at) break;
        if (std::memcmp(type, "sRGB", 4) == 0 && length >= 1) return data[at + 8];
        at += static_cast<std::size_t>(length) + 12;
    }
    return std::nullopt;
}

HRESULT decode_image(const BYTE* data, std::size_t size, decoded_image& image) {
    GUID container{};
    if (HRESULT hr = identify_container(data, size, &container); hr != S_OK) return hr;
    if (size > static_cast<std::size_t>(INT_MAX)) return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
    const int length = static_cast<int>(size);
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels) || width <= 0 || height <= 0)
        return WINCODEC_ERR_BADIMAGE;
    const bool sixteen = stbi_is_16_bit_from_memory(data, length) != 0;
    const GUID format = frame_format(container, channels, sixteen);
    const int wanted = requested_channels(format);
    const std::uint64_t stride = row_bytes(format, static_cast<std::uint64_t>(width));
    if (stride > UINT_MAX || stride * static_cast<std::uint64_t>(height) > static_cast<std::uint64_t>(INT_MAX))
        return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
    // None of these formats packs more than a few thousand decoded bytes
    // into one byte of file (deflate peaks near 1,000:1, LZW near 3,000:1):
    // a header promising more describes pixels the file does not hold, and
    // decoding it would allocate and fill gigabytes from a few bytes.
    const std::uint64_t decoded = stride * static_cast<std::uint64_t>(height);
    if (decoded > std::max<std::uint64_t>(std::uint64_t{1} << 20, std::uint64_t{size} * max_expansion))
        return WINCODEC_ERR_BADIMAGE;

    int w = 0;
    int h = 0;
    int found = 0;
    std::unique_ptr<void, void (*)(void*)> pixels(
        sixteen ? static_cast<void*>(stbi_load_16_from_memory(data, length, &w, &h, &found, wanted))
                : static_cast<void*>(stbi_load_from_memory(data, length, &w, &h, &found, wanted)),
        stbi_image_free);
    if (!pixels || w != width || h != height) return WINCODEC_ERR_BADIMAGE;

    image.container = container;
    image.width = static_cast<UINT>(width);
    image.height = static_cast<UINT>(height);
    image.format = format;
    image.stride = static_cast<UINT>(stride);
    const auto* bytes = static_cast<const BYTE*>(pixels.get());
    image.pixels.assign(bytes, bytes + stride * static_cast<std::uint64_t>(height));
    if (format == GUID_WICPixelFormat24bppBGR || format == GUID_WICPixelFormat32bppBGRA) {
        // Bitmap files store blue first; the decoder hands them out so.
        const std::size_t step = format == GUID_WICPixelFormat24bppBGR ? 3 : 4;
        for (std::size_t i = 0; i + 2 < image.pixels.size(); i += step) std::swap(image.pixels[i], image.pixels[i + 2]);
    }
    image.srgb_intent = png_srgb_intent(data, size);
    return S_OK;
}

}  // namespace platform::wic
