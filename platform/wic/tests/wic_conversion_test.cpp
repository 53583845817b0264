#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/machine/faults.hpp"
#include "platform/texcomp/half_float.hpp"
#include "platform/wic/pixel_codec.hpp"
#include "platform/wic/tests/wic_test_support.hpp"

namespace {

using namespace platform::wic::testing;

class WicConversion : public ::testing::Test {
protected:
    void SetUp() override { factory = make_factory(); ASSERT_NE(factory, nullptr); }
    void TearDown() override { factory->Release(); }

    // Converts one row of pixels in `from` to `to` through a converter.
    std::vector<BYTE> convert(const GUID& from, const std::vector<BYTE>& pixels, UINT width, const GUID& to,
                              HRESULT* init_result = nullptr) {
        auto* source = new memory_source(width, 1, from, static_cast<UINT>(pixels.size()), pixels);
        IWICFormatConverter* converter = nullptr;
        EXPECT_EQ(factory->CreateFormatConverter(&converter), S_OK);
        const HRESULT hr = converter->Initialize(source, to, WICBitmapDitherTypeErrorDiffusion, nullptr, 0.0,
                                                 WICBitmapPaletteTypeCustom);
        source->Release();
        if (init_result) *init_result = hr;
        std::vector<BYTE> out(platform::wic::row_bytes(to, width));
        if (hr == S_OK) {
            EXPECT_EQ(converter->CopyPixels(nullptr, static_cast<UINT>(out.size()), static_cast<UINT>(out.size()), out.data()),
                      S_OK);
        }
        converter->Release();
        return out;
    }

    IWICImagingFactory* factory = nullptr;
    platform::scoped_faults faults;
};

std::vector<BYTE> bytes_of(std::initializer_list<int> values) {
    std::vector<BYTE> out;
    for (int v : values) out.push_back(static_cast<BYTE>(v));
    return out;
}

template <class T>
std::vector<BYTE> raw(std::initializer_list<T> values) {
    std::vector<BYTE> out(values.size() * sizeof(T));
    std::memcpy(out.data(), std::data(values), out.size());
    return out;
}

TEST_F(WicConversion, ConversionTableFormatsReachTheirTargets) {
    struct conversion_case {
        const char* name;
        GUID from;
        std::vector<BYTE> pixels;
        UINT width;
        GUID to;
        std::vector<BYTE> expected;
    };
    const conversion_case cases[] = {
        {"RGB to RGBA", GUID_WICPixelFormat24bppRGB, bytes_of({10, 20, 30, 200, 100, 0}), 2, GUID_WICPixelFormat32bppRGBA,
         bytes_of({10, 20, 30, 255, 200, 100, 0, 255})},
        {"BGR to RGBA", GUID_WICPixelFormat24bppBGR, bytes_of({10, 20, 30}), 1, GUID_WICPixelFormat32bppRGBA,
         bytes_of({30, 20, 10, 255})},
        {"PBGRA to RGBA", GUID_WICPixelFormat32bppPBGRA, bytes_of({0, 64, 128, 128}), 1, GUID_WICPixelFormat32bppRGBA,
         bytes_of({255, 128, 0, 128})},
        {"CMYK to RGBA", GUID_WICPixelFormat32bppCMYK, bytes_of({0, 255, 255, 0, 0, 0, 0, 255}), 2,
         GUID_WICPixelFormat32bppRGBA, bytes_of({255, 0, 0, 255, 0, 0, 0, 255})},
        {"black-white to gray", GUID_WICPixelFormatBlackWhite, bytes_of({0xA0}), 3, GUID_WICPixelFormat8bppGray,
         bytes_of({255, 0, 255})},
        {"4-bit gray to gray", GUID_WICPixelFormat4bppGray, bytes_of({0xF0}), 2, GUID_WICPixelFormat8bppGray,
         bytes_of({255, 0})},
        {"48-bit RGB to 64-bit RGBA", GUID_WICPixelFormat48bppRGB, raw<std::uint16_t>({1, 0x8000, 0xFFFF}), 1,
         GUID_WICPixelFormat64bppRGBA, raw<std::uint16_t>({1, 0x8000, 0xFFFF, 0xFFFF})},
        {"BGR555 to BGRA5551", GUID_WICPixelFormat16bppBGR555, raw<std::uint16_t>({0x7C1F}), 1,
         GUID_WICPixelFormat16bppBGRA5551, raw<std::uint16_t>({0xFC1F})},
        {"gray fixed point to half", GUID_WICPixelFormat16bppGrayFixedPoint, raw<std::int16_t>({4096}), 1,
         GUID_WICPixelFormat16bppGrayHalf, raw<std::uint16_t>({platform::texcomp::float_to_half(0.5f)})},
        {"RGB float to RGBA float", GUID_WICPixelFormat128bppRGBFloat, raw<float>({2.5f, -1.0f, 0.25f, 7.0f}), 1,
         GUID_WICPixelFormat128bppRGBAFloat, raw<float>({2.5f, -1.0f, 0.25f, 1.0f})},
        {"RGB to gray", GUID_WICPixelFormat24bppRGB, bytes_of({255, 255, 255, 0, 0, 0}), 2, GUID_WICPixelFormat8bppGray,
         bytes_of({255, 0})},
        {"RGBA to 1010102", GUID_WICPixelFormat32bppRGBA, bytes_of({255, 0, 255, 255}), 1,
         GUID_WICPixelFormat32bppRGBA1010102, raw<std::uint32_t>({0x3FF | (0x3FFu << 20) | (3u << 30)})},
    };
    for (const conversion_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert(c.from, c.pixels, c.width, c.to), c.expected);
    }
}

TEST_F(WicConversion, RefusedConversionsAndWrongStates) {
    HRESULT hr = S_OK;
    convert(GUID_WICPixelFormat8bppIndexed, bytes_of({1}), 1, GUID_WICPixelFormat32bppRGBA, &hr);
    EXPECT_EQ(hr, WINCODEC_ERR_UNSUPPORTEDOPERATION);
    convert(GUID_WICPixelFormat24bppRGB, bytes_of({1, 2, 3}), 1, GUID_WICPixelFormat32bppCMYK, &hr);
    EXPECT_EQ(hr, WINCODEC_ERR_UNSUPPORTEDOPERATION);

    IWICFormatConverter* converter = nullptr;
    ASSERT_EQ(factory->CreateFormatConverter(&converter), S_OK);
    UINT w = 0, h = 0;
    EXPECT_EQ(converter->GetSize(&w, &h), WINCODEC_ERR_NOTINITIALIZED);
    auto* source = new memory_source(1, 1, GUID_WICPixelFormat24bppRGB, 3, bytes_of({1, 2, 3}));
    EXPECT_EQ(converter->Initialize(source, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                    WICBitmapPaletteTypeCustom),
              S_OK);
    EXPECT_EQ(converter->Initialize(source, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                    WICBitmapPaletteTypeCustom),
              WINCODEC_ERR_WRONGSTATE);
    source->Release();
    converter->Release();

    platform::inject_fault("IWICFormatConverter::Initialize", E_OUTOFMEMORY);
    convert(GUID_WICPixelFormat24bppRGB, bytes_of({1, 2, 3}), 1, GUID_WICPixelFormat32bppRGBA, &hr);
    EXPECT_EQ(hr, E_OUTOFMEMORY);
}

TEST_F(WicConversion, ScalerAveragesTheAreaItCovers) {
    // 4 x 2 gray halved to 2 x 1: each output pixel is the mean of a 2 x 2
    // block; 3 x 1 to 2 x 1 weighs the middle pixel half into each side.
    struct scale_case {
        const char* name;
        UINT width, height;
        std::vector<BYTE> pixels;
        UINT to_width, to_height;
        std::vector<BYTE> expected;
    };
    const scale_case cases[] = {
        {"halving", 4, 2, bytes_of({0, 100, 200, 40, 100, 100, 0, 40}), 2, 1, bytes_of({75, 70})},
        {"fractional", 3, 1, bytes_of({0, 90, 180}), 2, 1, bytes_of({30, 150})},
        {"identity", 2, 2, bytes_of({1, 2, 3, 4}), 2, 2, bytes_of({1, 2, 3, 4})},
    };
    for (const scale_case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* source = new memory_source(c.width, c.height, GUID_WICPixelFormat8bppGray, c.width, c.pixels);
        IWICBitmapScaler* scaler = nullptr;
        ASSERT_EQ(factory->CreateBitmapScaler(&scaler), S_OK);
        ASSERT_EQ(scaler->Initialize(source, c.to_width, c.to_height, WICBitmapInterpolationModeFant), S_OK);
        source->Release();
        GUID format{};
        UINT w = 0, h = 0;
        EXPECT_EQ(scaler->GetPixelFormat(&format), S_OK);
        EXPECT_EQ(format, GUID_WICPixelFormat8bppGray);
        EXPECT_EQ(scaler->GetSize(&w, &h), S_OK);
        EXPECT_EQ(w, c.to_width);
        EXPECT_EQ(h, c.to_height);
        std::vector<BYTE> out(c.expected.size());
        ASSERT_EQ(scaler->CopyPixels(nullptr, c.to_width, static_cast<UINT>(out.size()), out.data()), S_OK);
        EXPECT_EQ(out, c.expected);
        scaler->Release();
    }
    IWICBitmapScaler* scaler = nullptr;
    ASSERT_EQ(factory->CreateBitmapScaler(&scaler), S_OK);
    auto* source = new memory_source(1, 1, GUID_WICPixelFormat8bppGray, 1, bytes_of({1}));
    EXPECT_EQ(scaler->Initialize(source, 0, 1, WICBitmapInterpolationModeFant), E_INVALIDARG);
    source->Release();
    scaler->Release();
}

TEST_F(WicConversion, EncodedFilesDecodeToTheSamePixels) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "wic_encode_test";
    std::filesystem::create_directories(folder);
    const std::vector<BYTE> rgba = pattern(5, 3, 4);
    struct encode_case {
        const char* name;
        GUID container;
        GUID read_back_format;
    };
    const encode_case cases[] = {
        {"png", GUID_ContainerFormatPng, GUID_WICPixelFormat32bppRGBA},
        {"bmp", GUID_ContainerFormatBmp, GUID_WICPixelFormat32bppBGRA},
    };
    for (const encode_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder / (std::string("image.") + c.name);
        ASSERT_EQ(platform::wic::encode_image_file(c.container, path.wstring(), 5, 3, GUID_WICPixelFormat32bppRGBA, 20,
                                                   rgba.data(), false),
                  S_OK);
        IWICBitmapDecoder* decoder = nullptr;
        ASSERT_EQ(factory->CreateDecoderFromFilename(path.wstring().c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder),
                  S_OK);
        IWICBitmapFrameDecode* frame = nullptr;
        ASSERT_EQ(decoder->GetFrame(0, &frame), S_OK);
        decoder->Release();
        IWICFormatConverter* converter = nullptr;
        ASSERT_EQ(factory->CreateFormatConverter(&converter), S_OK);
        GUID format{};
        frame->GetPixelFormat(&format);
        EXPECT_EQ(format, c.read_back_format);
        ASSERT_EQ(converter->Initialize(frame, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                        WICBitmapPaletteTypeCustom),
                  S_OK);
        frame->Release();
        std::vector<BYTE> out(rgba.size());
        ASSERT_EQ(converter->CopyPixels(nullptr, 20, static_cast<UINT>(out.size()), out.data()), S_OK);
        converter->Release();
        EXPECT_EQ(out, rgba);
    }
    const std::wstring unknown = (folder / "image.xyz").wstring();
    EXPECT_EQ(platform::wic::encode_image_file(GUID{}, unknown, 5, 3, GUID_WICPixelFormat32bppRGBA, 20,
                                               rgba.data(), false),
              WINCODEC_ERR_COMPONENTNOTFOUND);
    EXPECT_EQ(platform::wic::encode_image_file(GUID_ContainerFormatPng, (folder / "no" / "such.png").wstring(), 5, 3,
                                               GUID_WICPixelFormat32bppRGBA, 20, rgba.data(), false),
              static_cast<HRESULT>(0x80070003));
    EXPECT_EQ(platform::wic::encode_image_file(GUID_ContainerFormatPng, (folder / "short.png").wstring(), 5, 3,
                                               GUID_WICPixelFormat32bppRGBA, 19, rgba.data(), false),
              E_INVALIDARG);
    std::filesystem::remove_all(folder);
}

}  // namespace
