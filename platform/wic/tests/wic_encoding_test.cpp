#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/machine/faults.hpp"
#include "platform/wic/pixel_codec.hpp"
#include "platform/wic/tests/image_file_readers.hpp"
#include "platform/wic/tests/jpeg_xr_reader.hpp"
#include "platform/wic/tests/scoped_file_size_limit.hpp"
#include "platform/wic/tests/wic_test_support.hpp"
#include "platform/wic/wic.hpp"

namespace {

using namespace platform::wic::testing;

class WicEncoding : public ::testing::Test {
protected:
    WicEncoding() { std::filesystem::create_directories(folder); }
    ~WicEncoding() override { std::filesystem::remove_all(folder); }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("wic_encoding_" + std::to_string(::getpid()));
};

// The pixels a lossless 8-bit container keeps of an image: each pixel as
// 8-bit RGBA, gray spread over red, green and blue, opaque without alpha.
std::vector<BYTE> as_rgba8(const GUID& format, UINT width, UINT height, UINT stride, const std::vector<BYTE>& pixels) {
    std::vector<BYTE> out(std::size_t{width} * height * 4);
    std::vector<float> rgba(std::size_t{width} * 4);
    for (UINT y = 0; y < height; ++y) {
        platform::wic::read_pixels(format, pixels.data() + std::size_t{stride} * y, 0, width, rgba.data());
        platform::wic::write_pixels(GUID_WICPixelFormat32bppRGBA, rgba.data(), width, out.data() + std::size_t{width} * 4 * y);
    }
    return out;
}

// GIF keeps colours exactly but alpha only as one transparent colour,
// which the encoder makes black.
std::vector<BYTE> as_gif_keeps_it(std::vector<BYTE> rgba) {
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        if (rgba[i + 3] < 128)
            std::fill_n(rgba.begin() + static_cast<std::ptrdiff_t>(i), 4, BYTE{0});
        else
            rgba[i + 3] = 255;
    }
    return rgba;
}

// JPEG XR as stored, spread to RGBA as the other readers answer.
rgba_image read_jxr(const std::filesystem::path& path) {
    const jpeg_xr_image stored = read_jpeg_xr(path.string());
    rgba_image out{stored.width, stored.height, {}, stored.problem};
    const auto channels = static_cast<std::size_t>(stored.channels);
    for (std::size_t i = 0; i < stored.pixels.size(); i += channels) {
        const BYTE* p = stored.pixels.data() + i;
        const BYTE rgba[4] = {p[0], p[channels == 1 ? 0 : 1], p[channels == 1 ? 0 : 2], channels == 4 ? p[3] : BYTE{255}};
        out.rgba.insert(out.rgba.end(), rgba, rgba + 4);
    }
    return out;
}

struct container_case {
    const char* name;
    GUID container;
    rgba_image (*read)(const std::filesystem::path&);
    bool gif;
};

const container_case containers[] = {
    {"tif", GUID_ContainerFormatTiff, read_tiff, false},
    {"gif", GUID_ContainerFormatGif, read_gif, true},
    {"ico", GUID_ContainerFormatIco, read_ico, false},
    {"jxr", GUID_ContainerFormatWmp, read_jxr, false},
};

TEST_F(WicEncoding, ContainersReloadToTheSamePixels) {
    const GUID formats[] = {GUID_WICPixelFormat32bppRGBA, GUID_WICPixelFormat32bppBGRA, GUID_WICPixelFormat32bppBGR,
                            GUID_WICPixelFormat24bppRGB,  GUID_WICPixelFormat8bppGray,  GUID_WICPixelFormat64bppRGBA};
    // Odd sides and padded rows; 91 pixels, so GIF keeps every colour.
    constexpr UINT width = 13;
    constexpr UINT height = 7;
    for (const container_case& c : containers)
        for (const GUID& format : formats) {
            const UINT bytes = static_cast<UINT>(platform::wic::row_bytes(format, width));
            const UINT stride = bytes + 3;
            SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(bytes / width) + "-byte pixels");
            const std::vector<BYTE> pixels = pattern(static_cast<int>(stride), height, 1);
            const std::filesystem::path path = folder / (std::string("image.") + c.name);
            ASSERT_EQ(platform::wic::encode_image_file(c.container, path.wstring(), width, height, format, stride,
                                                       pixels.data(), false),
                      S_OK);
            const rgba_image image = c.read(path);
            ASSERT_EQ(image.problem, "");
            EXPECT_EQ(image.width, width);
            EXPECT_EQ(image.height, height);
            const std::vector<BYTE> expected = as_rgba8(format, width, height, stride, pixels);
            EXPECT_EQ(image.rgba, c.gif ? as_gif_keeps_it(expected) : expected);
        }
}

TEST_F(WicEncoding, ManyImagesAreFramesOfTiffAndGifOnly) {
    // Three RGBA images of falling sides with padded rows, each its own
    // bytes: TIFF and GIF keep every one as a frame, in order.
    struct sides {
        UINT width;
        UINT height;
    };
    const sides frame_sides[] = {{13, 7}, {6, 3}, {3, 1}};
    std::vector<std::vector<BYTE>> pixels;
    std::vector<platform::wic::image_frame> frames;
    for (const sides& f : frame_sides) {
        const UINT stride = f.width * 4 + 4;
        std::vector<BYTE> bytes = pattern(static_cast<int>(stride), static_cast<int>(f.height), 1);
        for (BYTE& b : bytes) b = static_cast<BYTE>(b + 31 * pixels.size());
        pixels.push_back(std::move(bytes));
        frames.push_back({f.width, f.height, stride, pixels.back().data()});
    }
    struct frames_case {
        const char* name;
        GUID container;
        std::vector<rgba_image> (*read)(const std::filesystem::path&);
        bool gif;
    };
    const frames_case cases[] = {
        {"tif", GUID_ContainerFormatTiff, read_tiff_pages, false},
        {"gif", GUID_ContainerFormatGif, read_gif_frames, true},
    };
    for (const frames_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder / (std::string("frames.") + c.name);
        ASSERT_EQ(platform::wic::encode_image_frames(c.container, path.wstring(), GUID_WICPixelFormat32bppRGBA,
                                                     frames.data(), 3, false),
                  S_OK);
        const std::vector<rgba_image> read = c.read(path);
        ASSERT_EQ(read.size(), 3u);
        for (std::size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            ASSERT_EQ(read[i].problem, "");
            EXPECT_EQ(read[i].width, frames[i].width);
            EXPECT_EQ(read[i].height, frames[i].height);
            const std::vector<BYTE> expected =
                as_rgba8(GUID_WICPixelFormat32bppRGBA, frames[i].width, frames[i].height, frames[i].stride, pixels[i]);
            EXPECT_EQ(read[i].rgba, c.gif ? as_gif_keeps_it(expected) : expected);
        }
    }
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    // The others hold one image: a second is refused, and nothing written.
    const GUID single[] = {GUID_ContainerFormatPng, GUID_ContainerFormatBmp, GUID_ContainerFormatJpeg,
                           GUID_ContainerFormatIco, GUID_ContainerFormatWmp};
    for (const GUID& container : single) {
        EXPECT_EQ(platform::wic::encode_image_frames(container, (folder / "x").wstring(), GUID_WICPixelFormat32bppRGBA,
                                                     frames.data(), 2, false),
                  static_cast<HRESULT>(0x80070032));
        EXPECT_EQ(platform::wic::encode_image_frames(container, (folder / "x").wstring(), GUID_WICPixelFormat32bppRGBA,
                                                     frames.data(), 0, false),
                  E_INVALIDARG);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(WicEncoding, GifsOfManyColoursAreReducedToOneTable) {
    // A 64 x 64 gradient of 4096 colours, opaque or with a transparent
    // left half.
    constexpr UINT side = 64;
    for (const bool transparent_half : {false, true}) {
        SCOPED_TRACE(transparent_half ? "transparent half" : "opaque");
        std::vector<BYTE> rgba(side * side * 4);
        for (UINT y = 0; y < side; ++y)
            for (UINT x = 0; x < side; ++x) {
                BYTE* p = rgba.data() + (y * side + x) * 4;
                p[0] = static_cast<BYTE>(x * 4);
                p[1] = static_cast<BYTE>(y * 4);
                p[2] = static_cast<BYTE>(255 - x * 2);
                p[3] = transparent_half && x < side / 2 ? 0 : 255;
            }
        const std::filesystem::path path = folder / "many.gif";
        ASSERT_EQ(platform::wic::encode_image_file(GUID_ContainerFormatGif, path.wstring(), side, side,
                                                   GUID_WICPixelFormat32bppRGBA, side * 4, rgba.data(), false),
                  S_OK);
        const rgba_image image = read_gif(path);
        ASSERT_EQ(image.problem, "");
        EXPECT_EQ(image.colours, 256);
        double error = 0;
        std::size_t opaque = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            ASSERT_EQ(image.rgba[i + 3], rgba[i + 3]) << "pixel " << i / 4;
            if (rgba[i + 3] == 0) continue;
            ++opaque;
            for (std::size_t k = 0; k < 3; ++k) error += std::abs(int(image.rgba[i + k]) - int(rgba[i + k]));
        }
        EXPECT_LT(error / double(opaque * 3), 8.0);
    }
}

TEST_F(WicEncoding, IconsHoldAtMost256PixelsASide) {
    struct icon_case {
        UINT width;
        UINT height;
        HRESULT result;
    };
    const icon_case cases[] = {
        {256, 256, S_OK}, {1, 256, S_OK}, {256, 1, S_OK}, {257, 1, WINCODEC_ERR_COMPONENTNOTFOUND},
        {1, 257, WINCODEC_ERR_COMPONENTNOTFOUND},
    };
    for (const icon_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<BYTE> pixels = pattern(static_cast<int>(c.width), static_cast<int>(c.height), 4);
        const std::filesystem::path path = folder / "icon.ico";
        EXPECT_EQ(platform::wic::encode_image_file(GUID_ContainerFormatIco, path.wstring(), c.width, c.height,
                                                   GUID_WICPixelFormat32bppRGBA, c.width * 4, pixels.data(), true),
                  c.result);
        if (c.result != S_OK) {
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        const rgba_image image = read_ico(path);
        ASSERT_EQ(image.problem, "");
        EXPECT_EQ(image.rgba, pixels);
        // The sRGB mark travels with the PNG inside.
        const std::vector<std::uint8_t> png = icon_png(file_bytes(path));
        EXPECT_NE(std::string(png.begin(), png.end()).find("sRGB"), std::string::npos);
        std::filesystem::remove(path);
    }
}

TEST_F(WicEncoding, AFailedWriteLeavesNoFileBehind) {
    const std::vector<BYTE> pixels = pattern(64, 64, 4);
    for (const container_case& c : containers) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder / (std::string("short.") + c.name);
        HRESULT hr = S_OK;
        {
            // The disk takes the first 256 bytes only.
            const scoped_file_size_limit limit(256);
            hr = platform::wic::encode_image_file(c.container, path.wstring(), 64, 64, GUID_WICPixelFormat32bppRGBA,
                                                  64 * 4, pixels.data(), false);
        }
        EXPECT_EQ(hr, WINCODEC_ERR_STREAMWRITE);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
}

TEST_F(WicEncoding, RefusedImagesWriteNothing) {
    const std::vector<BYTE> pixels = pattern(8, 8, 4);
    struct refusal_case {
        const char* name;
        GUID container;
        GUID format;
        UINT width;
        HRESULT result;
    };
    const refusal_case cases[] = {
        {"indexed pixels as TIFF", GUID_ContainerFormatTiff, GUID_WICPixelFormat8bppIndexed, 8,
         WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT},
        {"unknown pixels as GIF", GUID_ContainerFormatGif, GUID{1, 2, 3, {}}, 8, WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT},
        {"empty GIF", GUID_ContainerFormatGif, GUID_WICPixelFormat32bppRGBA, 0, E_INVALIDARG},
        {"unknown container", GUID{}, GUID_WICPixelFormat32bppRGBA, 8, WINCODEC_ERR_COMPONENTNOTFOUND},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::wic::encode_image_file(c.container, (folder / "x").wstring(), c.width, 8, c.format, 32,
                                                   pixels.data(), false),
                  c.result);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
