#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/dx/tests/texture_file_fixtures.hpp"
#include "engine/zel/dx/wic_texture_loader.hpp"
#include "platform/machine/faults.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;
using namespace zel::graphics::dx::testing::texture_files;

// An image file written by the stand-in's encoders (stb_image_write), read
// back into memory.
std::vector<std::uint8_t> image_file(const GUID& container, UINT width, UINT height, const GUID& format,
                                     const std::vector<std::uint8_t>& pixels, bool srgb = false) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("wic_loader_" + std::to_string(::getpid()) + ".img");
    const UINT stride = static_cast<UINT>(pixels.size() / height);
    EXPECT_EQ(platform::wic::encode_image_file(container, path.wstring(), width, height, format, stride, pixels.data(), srgb),
              S_OK);
    std::vector<std::uint8_t> bytes = read_file_bytes(path);
    std::filesystem::remove(path);
    return bytes;
}

class WicLoading : public ::testing::Test {
protected:
    device_fixture f{1};
    texture_maker maker{*f.device};
    platform::scoped_faults faults;
};

TEST_F(WicLoading, ImagesBecomeTexturesInADirect3DFormat) {
    const UINT w = 6, h = 3;
    const std::vector<std::uint8_t> rgb = numbered_bytes(w * h * 3);
    const std::vector<std::uint8_t> rgba = numbered_bytes(w * h * 4, 2);
    const std::vector<std::uint8_t> gray = numbered_bytes(w * h, 3);
    // What each should hold as R8G8B8A8: the RGB bytes with alpha 255.
    std::vector<std::uint8_t> rgb_as_rgba;
    for (std::size_t i = 0; i < rgb.size(); i += 3) rgb_as_rgba.insert(rgb_as_rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
    std::vector<std::uint8_t> rgba_as_bgra = rgba;
    for (std::size_t i = 0; i < rgba_as_bgra.size(); i += 4) std::swap(rgba_as_bgra[i], rgba_as_bgra[i + 2]);

    struct wic_case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::uint32_t format;
        std::int32_t row_pitch;
        std::vector<std::uint8_t> expected;  // empty: not compared (lossy)
        bool placed;
    };
    const wic_case cases[] = {
        {"24-bit PNG", image_file(GUID_ContainerFormatPng, w, h, GUID_WICPixelFormat24bppRGB, rgb), 28, 4 * w, rgb_as_rgba, false},
        {"24-bit PNG with sRGB chunk", image_file(GUID_ContainerFormatPng, w, h, GUID_WICPixelFormat24bppRGB, rgb, true), 29,
         4 * w, rgb_as_rgba, true},
        {"32-bit PNG", image_file(GUID_ContainerFormatPng, w, h, GUID_WICPixelFormat32bppRGBA, rgba), 28, 4 * w, rgba, false},
        {"gray PNG", image_file(GUID_ContainerFormatPng, w, h, GUID_WICPixelFormat8bppGray, gray), 61, w, gray, false},
        {"24-bit BMP", image_file(GUID_ContainerFormatBmp, w, h, GUID_WICPixelFormat24bppRGB, rgb), 28, 4 * w, rgb_as_rgba, false},
        {"32-bit BMP", image_file(GUID_ContainerFormatBmp, w, h, GUID_WICPixelFormat32bppRGBA, rgba), 87, 4 * w, rgba_as_bgra,
         true},
        {"JPEG", image_file(GUID_ContainerFormatJpeg, w, h, GUID_WICPixelFormat24bppRGB, rgb), 28, 4 * w, {}, false},
    };
    for (const wic_case& c : cases) {
        SCOPED_TRACE(c.name);
        texture_desc desc;
        std::int32_t row_pitch = 0;
        const native_texture texture = create_wic_texture_from_memory(
            [&](const texture_desc& d, const subresource_data* data) {
                row_pitch = data->row_pitch;
                EXPECT_EQ(data->slice_pitch, data->row_pitch * std::int32_t(h));
                return (c.placed ? maker.placed() : maker.committed())(d, data);
            },
            &desc, c.file.data(), c.file.size());
        ASSERT_FALSE(texture.empty());
        EXPECT_EQ(static_cast<std::uint32_t>(desc.format), c.format);
        EXPECT_EQ(desc.width, std::int32_t(w));
        EXPECT_EQ(desc.height, std::int32_t(h));
        EXPECT_EQ(desc.depth, 0);
        EXPECT_EQ(desc.mip_levels, 1);
        EXPECT_EQ(desc.array_size, 1);
        EXPECT_EQ(row_pitch, c.row_pitch);
        const std::vector<std::uint8_t> stored = subresource_bytes(f.device->native(), node_resource(texture), 0);
        if (!c.expected.empty()) EXPECT_EQ(stored, c.expected);
        else
            for (std::size_t i = 3; i < stored.size(); i += 4) ASSERT_EQ(stored[i], 255);
    }
}

TEST_F(WicLoading, ImagesAboveTheLimitAreScaledDown) {
    struct size_case {
        std::uint32_t w, h, new_w, new_h;
    };
    const size_case cases[] = {
        {20000, 10000, 16384, 8192}, {10000, 20000, 8192, 16384}, {16384, 16384, 16384, 16384},
        {16385, 2, 16384, 1},        {40000, 1, 16384, 1},        {1, 40000, 1, 16384},
        {300, 200, 300, 200},
    };
    for (const size_case& c : cases) {
        std::uint32_t w = 0, h = 0;
        wic_texture_size(c.w, c.h, w, h);
        EXPECT_EQ(w, c.new_w) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.new_h) << c.w << " x " << c.h;
    }

    // A real decode through the scaler: 16385 x 2 gray becomes 16384 x 1
    // whose pixels are the means of the rows.
    std::vector<std::uint8_t> gray(16385 * 2);
    for (std::size_t x = 0; x < 16385; ++x) {
        gray[x] = 100;
        gray[16385 + x] = 200;
    }
    const std::vector<std::uint8_t> file = image_file(GUID_ContainerFormatPng, 16385, 2, GUID_WICPixelFormat8bppGray, gray);
    texture_desc desc;
    const native_texture texture = create_wic_texture_from_memory(maker.committed(), &desc, file.data(), file.size());
    ASSERT_FALSE(texture.empty());
    EXPECT_EQ(desc.width, 16384);
    EXPECT_EQ(desc.height, 1);
    EXPECT_EQ(desc.format, DXGI_FORMAT(61));
    const std::vector<std::uint8_t> stored = subresource_bytes(f.device->native(), node_resource(texture), 0);
    ASSERT_EQ(stored.size(), 16384u);
    for (std::uint8_t v : stored) ASSERT_EQ(v, 150);

    // The same image in RGB goes through the scaler, then a converter.
    std::vector<std::uint8_t> rgb(16385 * 3, 90);
    const std::vector<std::uint8_t> wide = image_file(GUID_ContainerFormatPng, 16385, 1, GUID_WICPixelFormat24bppRGB, rgb);
    const native_texture converted = create_wic_texture_from_memory(maker.committed(), &desc, wide.data(), wide.size());
    ASSERT_FALSE(converted.empty());
    EXPECT_EQ(desc.format, DXGI_FORMAT(28));
    const std::vector<std::uint8_t> pixels = subresource_bytes(f.device->native(), node_resource(converted), 0);
    EXPECT_EQ(pixels[0], 90);
    EXPECT_EQ(pixels[3], 255);
}

TEST(WicFactory, FirstUsesOnSeveralThreadsShareOneFactory) {
    std::vector<IWICImagingFactory*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = wic_factory(); });
    for (std::thread& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    for (IWICImagingFactory* f : seen) EXPECT_EQ(f, seen[0]);
    EXPECT_EQ(wic_factory(), seen[0]);
}

// The factory is made once per process, so its first creation is watched
// in a process of its own.
TEST(WicFactoryDeathTest, AFactoryThatCannotBeMadeIsTriedAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::inject_fault("CoCreateInstance", E_OUTOFMEMORY, 2);
            bool failed = wic_factory() != nullptr;
            // Without a factory an image is unusable input, not an error.
            const std::vector<std::uint8_t> bytes(64, 1);
            bool created = false;
            texture_desc desc;
            desc.width = 5;
            failed |= !create_wic_texture_from_memory(
                           [&](const texture_desc&, const subresource_data*) {
                               created = true;
                               return native_texture();
                           },
                           &desc, bytes.data(), bytes.size())
                           .empty();
            failed |= created || desc.width != 5;
            // The next call tries again; this thread has not joined COM, so
            // the factory is made after joining it.
            IWICImagingFactory* factory = wic_factory();
            failed |= factory == nullptr || wic_factory() != factory;
            std::exit(failed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(WicLoading, FormatTablesAndSrgbVariants) {
    EXPECT_EQ(dxgi_format_of_wic_pixel_format(GUID_WICPixelFormat32bppBGR), DXGI_FORMAT(88));
    EXPECT_EQ(dxgi_format_of_wic_pixel_format(GUID_WICPixelFormat24bppRGB), DXGI_FORMAT_UNKNOWN);
    EXPECT_EQ(*wic_conversion_target(GUID_WICPixelFormat32bppCMYK), GUID_WICPixelFormat32bppRGBA);
    EXPECT_EQ(*wic_conversion_target(GUID_WICPixelFormat96bppRGBFixedPoint), GUID_WICPixelFormat128bppRGBAFloat);
    EXPECT_EQ(wic_conversion_target(GUID_WICPixelFormat32bppRGBA), nullptr);
    EXPECT_EQ(wic_bits_per_pixel(GUID_WICPixelFormat64bppRGBAHalf), 64u);
    EXPECT_EQ(wic_bits_per_pixel(GUID_ContainerFormatPng), 0u);
    EXPECT_EQ(wic_pixel_format_of_dxgi_format(DXGI_FORMAT(91)), GUID_WICPixelFormat32bppBGRA);
    EXPECT_EQ(wic_pixel_format_of_dxgi_format(DXGI_FORMAT(71)), GUID_WICPixelFormatDontCare);
}

TEST_F(WicLoading, UnusableInputIsEmptyAndFailedCallsNameTheirLine) {
    texture_desc desc;
    desc.width = 5;
    EXPECT_TRUE(create_wic_texture_from_memory(maker.committed(), &desc, nullptr, 10).empty());
    EXPECT_EQ(desc.width, 5);

    const std::vector<std::uint8_t> png =
        image_file(GUID_ContainerFormatPng, 4, 4, GUID_WICPixelFormat24bppRGB, numbered_bytes(48));
    const std::vector<std::uint8_t> rgba_png =
        image_file(GUID_ContainerFormatPng, 4, 4, GUID_WICPixelFormat32bppRGBA, numbered_bytes(64));
    const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + std::ptrdiff_t(png.size() - 20));
    const std::vector<std::uint8_t> garbage(200, 0x5A);
    struct failure_case {
        const char* name;
        const char* fault;  // null: none
        const std::vector<std::uint8_t>* file;
        HRESULT result;
        int line;
    };
    const failure_case cases[] = {
        {"stream", "IWICImagingFactory::CreateStream", &png, E_OUTOFMEMORY, 376},
        {"stream set-up", "IWICStream::InitializeFromMemory", &png, E_OUTOFMEMORY, 379},
        {"unknown file", nullptr, &garbage, WINCODEC_ERR_COMPONENTNOTFOUND, 384},
        {"truncated file", nullptr, &truncated, WINCODEC_ERR_BADIMAGE, 384},
        {"frame", "IWICBitmapDecoder::GetFrame", &png, E_FAIL, 388},
        {"size", "IWICBitmapFrameDecode::GetSize", &png, E_FAIL, 392},
        {"pixel format", "IWICBitmapFrameDecode::GetPixelFormat", &png, E_FAIL, 443},
        {"direct copy", "IWICBitmapFrameDecode::CopyPixels", &rgba_png, E_FAIL, 492},
        {"converter", "IWICImagingFactory::CreateFormatConverter", &png, E_OUTOFMEMORY, 540},
        {"converter set-up", "IWICFormatConverter::Initialize", &png, E_FAIL, 543},
        {"converter copy", "IWICFormatConverter::CopyPixels", &png, E_FAIL, 546},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) platform::inject_fault(c.fault, c.result);
        try {
            create_wic_texture_from_memory(maker.committed(), &desc, c.file->data(), c.file->size());
            ADD_FAILURE() << "no error";
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), c.result);
            const std::string text = e.what();
            EXPECT_NE(text.find("File: engine/zel/dx/wic_texture_loader\nLine: " + std::to_string(c.line) + "\n"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("Expression: hr:"), std::string::npos) << text;
        }
        platform::clear_faults();
    }
    EXPECT_EQ(desc.width, 5);
    EXPECT_EQ(maker.calls, 0);
}

TEST_F(WicLoading, ScaledImagesReportTheScalerCalls) {
    const std::vector<std::uint8_t> wide =
        image_file(GUID_ContainerFormatPng, 16385, 1, GUID_WICPixelFormat24bppRGB, std::vector<std::uint8_t>(16385 * 3, 7));
    // Gray needs no converter after the scaler.
    const std::vector<std::uint8_t> gray =
        image_file(GUID_ContainerFormatPng, 16385, 1, GUID_WICPixelFormat8bppGray, std::vector<std::uint8_t>(16385, 7));
    struct scaled_case {
        const char* fault;
        int line;
        const std::vector<std::uint8_t>* file;
    };
    const scaled_case cases[] = {
        {"IWICImagingFactory::CreateBitmapScaler", 503, &wide}, {"IWICBitmapScaler::Initialize", 506, &wide},
        {"IWICBitmapScaler::GetPixelFormat", 510, &wide},       {"IWICBitmapScaler::CopyPixels", 516, &gray},
        {"IWICImagingFactory::CreateFormatConverter", 522, &wide}, {"IWICFormatConverter::Initialize", 525, &wide},
        {"IWICFormatConverter::CopyPixels", 528, &wide},
    };
    for (const auto& [fault, line, file] : cases) {
        SCOPED_TRACE(fault);
        platform::inject_fault(fault, E_FAIL);
        try {
            create_wic_texture_from_memory(maker.committed(), nullptr, file->data(), file->size());
            ADD_FAILURE() << "no error";
        } catch (const function_error& e) {
            EXPECT_NE(std::string(e.what()).find("Line: " + std::to_string(line) + "\n"), std::string::npos) << e.what();
        }
        platform::clear_faults();
    }
}

TEST_F(WicLoading, UnknownBitsPerPixelGiveAnEmptyTexture) {
    const std::vector<std::uint8_t> png =
        image_file(GUID_ContainerFormatPng, 4, 4, GUID_WICPixelFormat24bppRGB, numbered_bytes(48));
    platform::inject_fault("IWICImagingFactory::CreateComponentInfo", WINCODEC_ERR_COMPONENTNOTFOUND);
    texture_desc desc;
    desc.width = 5;
    EXPECT_TRUE(create_wic_texture_from_memory(maker.committed(), &desc, png.data(), png.size()).empty());
    EXPECT_EQ(desc.width, 5);
    EXPECT_EQ(maker.calls, 0);
}

// A decoder and frame whose container and one metadata item are chosen by
// the test, for the colour-space records the stand-in's decoders do not
// carry.
struct metadata_item {
    const wchar_t* name;
    VARTYPE type;
    std::uint32_t value;
};

class fake_reader final : public platform::com::ref_counted<IWICMetadataQueryReader> {
public:
    explicit fake_reader(metadata_item item) : item_(item) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    HRESULT GetContainerFormat(GUID*) override { return E_NOTIMPL; }
    HRESULT GetMetadataByName(LPCWSTR name, PROPVARIANT* value) override {
        PropVariantInit(value);
        if (!item_.name || std::wstring_view(name) != item_.name) return WINCODEC_ERR_PROPERTYNOTFOUND;
        value->vt = item_.type;
        value->ulVal = item_.value;
        return S_OK;
    }

private:
    metadata_item item_;
};

class fake_frame final : public platform::com::ref_counted<IWICBitmapFrameDecode> {
public:
    explicit fake_frame(metadata_item item) : item_(item) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    HRESULT GetSize(UINT*, UINT*) override { return E_NOTIMPL; }
    HRESULT GetPixelFormat(WICPixelFormatGUID*) override { return E_NOTIMPL; }
    HRESULT CopyPixels(const WICRect*, UINT, UINT, BYTE*) override { return E_NOTIMPL; }
    HRESULT GetMetadataQueryReader(IWICMetadataQueryReader** reader) override {
        *reader = new fake_reader(item_);
        return S_OK;
    }

private:
    metadata_item item_;
};

class fake_decoder final : public platform::com::ref_counted<IWICBitmapDecoder> {
public:
    explicit fake_decoder(const GUID* container) : container_(container) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    HRESULT GetContainerFormat(GUID* format) override {
        if (!container_) return E_FAIL;
        *format = *container_;
        return S_OK;
    }
    HRESULT GetFrameCount(UINT* count) override {
        *count = 1;
        return S_OK;
    }
    HRESULT GetFrame(UINT, IWICBitmapFrameDecode**) override { return E_NOTIMPL; }

private:
    const GUID* container_;
};

TEST(WicSrgb, ContainersNameTheirSrgbImagesByTheirOwnRecords) {
    const metadata_item none{nullptr, VT_EMPTY, 0};
    const metadata_item intent{L"/sRGB/RenderingIntent", VT_UI1, 0};
    const metadata_item intent_wide{L"/sRGB/RenderingIntent", VT_UI2, 0};
    const metadata_item srgb_space{L"System.Image.ColorSpace", VT_UI2, 1};
    const metadata_item uncalibrated{L"System.Image.ColorSpace", VT_UI2, 0xFFFF};
    const metadata_item space_wide{L"System.Image.ColorSpace", VT_UI4, 1};
    struct srgb_case {
        const char* name;
        const GUID* container;  // null: the decoder cannot tell
        metadata_item item;
        std::uint32_t format, expected;
    };
    const srgb_case cases[] = {
        {"PNG with an sRGB chunk", &GUID_ContainerFormatPng, intent, 28, 29},
        {"PNG intent of another type", &GUID_ContainerFormatPng, intent_wide, 28, 28},
        {"PNG with only a colour space", &GUID_ContainerFormatPng, srgb_space, 87, 87},
        {"PNG without records", &GUID_ContainerFormatPng, none, 28, 28},
        {"JPEG in colour space 1", &GUID_ContainerFormatJpeg, srgb_space, 28, 29},
        {"TIFF in colour space 1", &GUID_ContainerFormatTiff, srgb_space, 87, 91},
        {"BMP in colour space 1", &GUID_ContainerFormatBmp, srgb_space, 88, 93},
        {"JPEG uncalibrated", &GUID_ContainerFormatJpeg, uncalibrated, 28, 28},
        {"JPEG colour space of another type", &GUID_ContainerFormatJpeg, space_wide, 28, 28},
        {"JPEG with only a PNG intent", &GUID_ContainerFormatJpeg, intent, 28, 28},
        {"no container", nullptr, intent, 28, 28},
        {"BC1", &GUID_ContainerFormatJpeg, srgb_space, 71, 72},
        {"BC2", &GUID_ContainerFormatJpeg, srgb_space, 74, 75},
        {"BC3", &GUID_ContainerFormatJpeg, srgb_space, 77, 78},
        {"BC7", &GUID_ContainerFormatJpeg, srgb_space, 98, 99},
        {"float has no sRGB twin", &GUID_ContainerFormatJpeg, srgb_space, 2, 2},
        {"gray has no sRGB twin", &GUID_ContainerFormatPng, intent, 61, 61},
    };
    for (const srgb_case& c : cases) {
        SCOPED_TRACE(c.name);
        zel::com_ptr<IWICBitmapDecoder> decoder(new fake_decoder(c.container));
        zel::com_ptr<IWICBitmapFrameDecode> frame(new fake_frame(c.item));
        EXPECT_EQ(static_cast<std::uint32_t>(apply_srgb_from_metadata(decoder.get(), frame.get(), DXGI_FORMAT(c.format))),
                  c.expected);
        // What the saver reads back as sRGB is exactly what decoding turned
        // into it.
        EXPECT_FALSE(is_srgb_variant(DXGI_FORMAT(c.format)));
        EXPECT_EQ(is_srgb_variant(DXGI_FORMAT(c.expected)), c.expected != c.format);
    }
}

}  // namespace
