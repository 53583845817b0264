#pragma once
// Helpers of the WIC stand-in tests: images written with stb_image_write
// into memory, a factory, and a bitmap source over bytes in memory.
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <zlib.h>

#include "platform/wic/pixel_codec.hpp"
#include "platform/wic/wic.hpp"

namespace platform::wic::testing {

inline void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<BYTE>*>(context);
    out->insert(out->end(), static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
}

enum class file_kind { png, bmp, jpeg };

inline std::vector<BYTE> write_image(file_kind kind, int width, int height, int channels, const std::vector<BYTE>& pixels) {
    std::vector<BYTE> out;
    switch (kind) {
    case file_kind::png: stbi_write_png_to_func(append, &out, width, height, channels, pixels.data(), width * channels); break;
    case file_kind::bmp: stbi_write_bmp_to_func(append, &out, width, height, channels, pixels.data()); break;
    case file_kind::jpeg: stbi_write_jpg_to_func(append, &out, width, height, channels, pixels.data(), 100); break;
    }
    return out;
}

// A 16-bit PNG of gray (1 channel) or RGB (3 channels) samples, written
// by hand since stb_image_write writes 8 bits only.
inline std::vector<BYTE> write_png16(std::uint32_t width, std::uint32_t height, int channels,
                                     const std::vector<std::uint16_t>& samples) {
    std::vector<BYTE> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto put32 = [](std::vector<BYTE>& v, std::uint32_t x) {
        for (int i = 3; i >= 0; --i) v.push_back(static_cast<BYTE>(x >> (8 * i)));
    };
    const auto chunk = [&](const char* type, const std::vector<BYTE>& data) {
        put32(out, static_cast<std::uint32_t>(data.size()));
        std::vector<BYTE> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        put32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    };
    std::vector<BYTE> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {16, static_cast<BYTE>(channels == 1 ? 0 : 2), 0, 0, 0});
    chunk("IHDR", header);
    std::vector<BYTE> raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (std::uint32_t x = 0; x < width * static_cast<std::uint32_t>(channels); ++x) {
            const std::uint16_t v = samples[y * width * static_cast<std::uint32_t>(channels) + x];
            raw.push_back(static_cast<BYTE>(v >> 8));
            raw.push_back(static_cast<BYTE>(v));
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<BYTE> packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

// A gradient whose every byte differs from its neighbours.
inline std::vector<BYTE> pattern(int width, int height, int channels) {
    std::vector<BYTE> out(static_cast<std::size_t>(width) * height * channels);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<BYTE>(i * 7 + i / 13);
    return out;
}

// Joins COM on this thread and makes a factory; released by the holder.
inline IWICImagingFactory* make_factory() {
    CoInitialize(nullptr);
    IWICImagingFactory* factory = nullptr;
    CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     reinterpret_cast<LPVOID*>(&factory));
    return factory;
}

// A decoder of bytes in memory, through a stream as the loader makes it;
// the result of the decoder creation is returned, the stream released.
inline HRESULT decode(IWICImagingFactory* factory, std::vector<BYTE>& file, IWICBitmapDecoder** decoder) {
    IWICStream* stream = nullptr;
    HRESULT hr = factory->CreateStream(&stream);
    if (hr != S_OK) return hr;
    hr = stream->InitializeFromMemory(file.data(), static_cast<DWORD>(file.size()));
    if (hr == S_OK) hr = factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, decoder);
    stream->Release();
    return hr;
}

// A bitmap source over caller-held pixels of any format.
class memory_source final : public com::ref_counted<IWICBitmapSource> {
public:
    memory_source(UINT width, UINT height, GUID format, UINT stride, std::vector<BYTE> pixels)
        : width_(width), height_(height), format_(format), stride_(stride), pixels_(std::move(pixels)) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return com::query<IWICBitmapSource>(this, riid, object); }
    HRESULT GetSize(UINT* width, UINT* height) override {
        *width = width_;
        *height = height_;
        return S_OK;
    }
    HRESULT GetPixelFormat(WICPixelFormatGUID* format) override {
        *format = format_;
        return S_OK;
    }
    HRESULT CopyPixels(const WICRect* rect, UINT stride, UINT, BYTE* buffer) override {
        const WICRect r = rect ? *rect : WICRect{0, 0, INT(width_), INT(height_)};
        // Sub-byte formats are only read from column 0.
        for (INT y = 0; y < r.Height; ++y)
            std::copy_n(pixels_.data() + std::size_t(r.Y + y) * stride_ + row_bytes(format_, UINT(r.X)),
                        row_bytes(format_, UINT(r.Width)), buffer + std::size_t(y) * stride);
        return S_OK;
    }

private:
    UINT width_, height_;
    GUID format_;
    UINT stride_;
    std::vector<BYTE> pixels_;
};

}  // namespace platform::wic::testing
