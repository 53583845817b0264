// The encoders of the stand-in: PNG, BMP and JPEG files through
// stb_image_write, 8 bits per channel.
#include <algorithm>
#include <fstream>
#include <vector>

#include <stb_image_write.h>
#include <zlib.h>

#include "platform/wic/pixel_codec.hpp"
#include "platform/wic/wic_objects.hpp"

namespace platform::wic {
namespace {

void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<BYTE>*>(context);
    const auto* bytes = static_cast<const BYTE*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

void put_big_endian32(std::vector<BYTE>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(value >> (24 - 8 * i));
}

// Puts an sRGB chunk (perceptual intent) right after the header chunk,
// where decoders look for it.
void insert_srgb_chunk(std::vector<BYTE>& png) {
    constexpr std::size_t after_header = 8 + 4 + 4 + 13 + 4;
    if (png.size() < after_header) return;
    std::vector<BYTE> chunk(4 + 4 + 1 + 4);
    put_big_endian32(chunk, 0, 1);
    std::copy_n("sRGB", 4, chunk.begin() + 4);
    chunk[8] = 0;
    const auto crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), chunk.data() + 4, 5));
    put_big_endian32(chunk, 9, crc);
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(after_header), chunk.begin(), chunk.end());
}

}  // namespace

HRESULT encode_image_file(const GUID& container, const std::wstring& path, UINT width, UINT height,
                          REFWICPixelFormatGUID format, UINT stride, const BYTE* pixels, bool srgb) {
    if (HRESULT hr = take_call_fault("WICEncode"); hr != S_OK) return hr;
    const bool png = container == GUID_ContainerFormatPng;
    const bool jpeg = container == GUID_ContainerFormatJpeg;
    if (!png && !jpeg && !(container == GUID_ContainerFormatBmp)) return WINCODEC_ERR_COMPONENTNOTFOUND;
    const pixel_format_traits* traits = find_pixel_format(format);
    if (!traits || !traits->readable) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    if (!pixels || width == 0 || height == 0 || width > 65535 || height > 65535) return E_INVALIDARG;
    if (stride < row_bytes(format, width)) return E_INVALIDARG;

    // Gray stays one channel; alpha is kept where the container holds it.
    const bool gray = traits->channels == 1 && !traits->alpha;
    const int channels = gray ? 1 : (traits->alpha && !jpeg) ? 4 : 3;
    const GUID& target = channels == 1 ? GUID_WICPixelFormat8bppGray
                         : channels == 3 ? GUID_WICPixelFormat24bppRGB
                                         : GUID_WICPixelFormat32bppRGBA;
    const std::size_t out_stride = std::size_t{width} * static_cast<std::size_t>(channels);
    std::vector<BYTE> packed(out_stride * height);
    std::vector<float> rgba(std::size_t{width} * 4);
    for (UINT y = 0; y < height; ++y) {
        read_pixels(format, pixels + std::uint64_t{stride} * y, 0, width, rgba.data());
        write_pixels(target, rgba.data(), width, packed.data() + out_stride * y);
    }

    std::vector<BYTE> file;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    int written = 0;
    if (png) {
        written = stbi_write_png_to_func(append, &file, w, h, channels, packed.data(), static_cast<int>(out_stride));
        if (written && srgb) insert_srgb_chunk(file);
    } else if (jpeg) {
        written = stbi_write_jpg_to_func(append, &file, w, h, channels, packed.data(), 90);
    } else {
        written = stbi_write_bmp_to_func(append, &file, w, h, channels, packed.data());
    }
    if (!written) return E_FAIL;
    std::ofstream out(platform::win32::narrow(path), std::ios::binary | std::ios::trunc);
    // The platform's "path not found" as an HRESULT.
    if (!out) return static_cast<HRESULT>(0x80070003);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    return out ? S_OK : WINCODEC_ERR_STREAMREAD;
}

}  // namespace platform::wic
