// The encoders of the stand-in: PNG, BMP and JPEG files through
// stb_image_write, TIFF through libtiff, GIF through giflib, JPEG XR
// through jxrlib and icons holding a PNG, all 8 bits per channel. Every
// file is made in memory first and written whole.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <stb_image_write.h>
#include <zlib.h>

#include "platform/wic/container_encoders.hpp"
#include "platform/wic/jpeg_xr_encoder.hpp"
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

enum class container_type { png, bmp, jpeg, tiff, gif, ico, jpeg_xr, unknown };

container_type kind_of(const GUID& container) {
    if (container == GUID_ContainerFormatPng) return container_type::png;
    if (container == GUID_ContainerFormatBmp) return container_type::bmp;
    if (container == GUID_ContainerFormatJpeg) return container_type::jpeg;
    if (container == GUID_ContainerFormatTiff) return container_type::tiff;
    if (container == GUID_ContainerFormatGif) return container_type::gif;
    if (container == GUID_ContainerFormatIco) return container_type::ico;
    if (container == GUID_ContainerFormatWmp) return container_type::jpeg_xr;
    return container_type::unknown;
}

// GIF keeps alpha as its transparent colour and icons are always RGBA, so
// both take four channels; JPEG has no alpha.
int channels_for(container_type kind, REFWICPixelFormatGUID format) {
    switch (kind) {
    case container_type::gif:
    case container_type::ico: return 4;
    case container_type::jpeg: return natural_channels(format, false);
    default: return natural_channels(format, true);
    }
}

HRESULT encode_with_stb(container_type kind, const packed_image& image, std::vector<BYTE>& file) {
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    const int written = kind == container_type::jpeg
                            ? stbi_write_jpg_to_func(append, &file, w, h, image.channels, image.bytes.data(), 90)
                            : stbi_write_bmp_to_func(append, &file, w, h, image.channels, image.bytes.data());
    return written ? S_OK : E_FAIL;
}

// Writes the whole file; a file left short by a failed write is removed
// so that no reader takes it for an image.
HRESULT write_file(const std::wstring& path, const std::vector<BYTE>& file) {
    const std::filesystem::path target = platform::win32::narrow(path);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    // The platform's "path not found" as an HRESULT.
    if (!out) return static_cast<HRESULT>(0x80070003);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    if (out) return S_OK;
    std::error_code ignored;
    // Only a file of our own making: never a device or a folder.
    if (std::filesystem::is_regular_file(target, ignored)) std::filesystem::remove(target, ignored);
    return WINCODEC_ERR_STREAMWRITE;
}

}  // namespace

HRESULT encode_png(const packed_image& image, bool srgb, std::vector<BYTE>& file) {
    if (!stbi_write_png_to_func(append, &file, static_cast<int>(image.width), static_cast<int>(image.height),
                                image.channels, image.bytes.data(), static_cast<int>(image.stride())))
        return E_FAIL;
    if (srgb) insert_srgb_chunk(file);
    return S_OK;
}

HRESULT encode_image_frames(const GUID& container, const std::wstring& path, REFWICPixelFormatGUID format,
                            const image_frame* frames, UINT count, bool srgb) {
    if (HRESULT hr = com::fault_result("WICEncode"); hr != S_OK) return hr;
    const container_type kind = kind_of(container);
    if (kind == container_type::unknown) return WINCODEC_ERR_COMPONENTNOTFOUND;
    const pixel_format_traits* traits = find_pixel_format(format);
    if (!traits || !traits->readable) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    if (!frames || count == 0) return E_INVALIDARG;
    // Only TIFF and GIF hold more than one frame; an encoder of the others
    // cannot take a second image, and the first alone would be a file that
    // silently drops the rest.
    const bool many_frames = kind == container_type::tiff || kind == container_type::gif;
    if (count > 1 && !many_frames) return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
    for (UINT i = 0; i < count; ++i) {
        const image_frame& frame = frames[i];
        if (!frame.pixels || frame.width == 0 || frame.height == 0 || frame.width > 65535 || frame.height > 65535)
            return E_INVALIDARG;
        if (frame.stride < row_bytes(format, frame.width)) return E_INVALIDARG;
        if (kind == container_type::ico && (frame.width > max_icon_size || frame.height > max_icon_size))
            return WINCODEC_ERR_COMPONENTNOTFOUND;
    }

    std::vector<packed_image> images;
    images.reserve(count);
    for (UINT i = 0; i < count; ++i)
        images.push_back(pack_image(format, frames[i].width, frames[i].height, frames[i].stride, frames[i].pixels,
                                    channels_for(kind, format)));
    const packed_image& image = images.front();
    std::vector<BYTE> file;
    HRESULT hr = E_FAIL;
    switch (kind) {
    case container_type::png: hr = encode_png(image, srgb, file); break;
    case container_type::tiff: hr = encode_tiff(images, file); break;
    case container_type::gif: hr = encode_gif(images, file); break;
    case container_type::ico: hr = encode_ico(image, srgb, file); break;
    case container_type::jpeg_xr:
        hr = encode_jpeg_xr_lossless(image.bytes.data(), image.width, image.height, image.channels, file) ? S_OK
                                                                                                         : E_FAIL;
        break;
    default: hr = encode_with_stb(kind, image, file); break;
    }
    if (hr != S_OK) return hr;
    return write_file(path, file);
}

HRESULT encode_image_file(const GUID& container, const std::wstring& path, UINT width, UINT height,
                          REFWICPixelFormatGUID format, UINT stride, const BYTE* pixels, bool srgb) {
    const image_frame frame{width, height, stride, pixels};
    return encode_image_frames(container, path, format, &frame, 1, srgb);
}

}  // namespace platform::wic
