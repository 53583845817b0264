#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/zel/dx/tests/dds_file_fixture.hpp"
#include "engine/zel/dx/wic_texture_loader.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine_d3d11/d3d11/basic_texture.hpp"
#include "engine_d3d11/d3d11/dds_format.hpp"
#include "engine_d3d11/d3d11/dds_texture_loader.hpp"
#include "engine_d3d11/d3d11/texture_utility.hpp"
#include "engine_d3d11/d3d11/wic_texture_loader.hpp"
#include "engine_d3d11/d3d11/tests/context_fixture.hpp"
#include "platform/wic/decoded_image.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;
using zel::graphics::dx::testing::texture_files::dds_fields;
using zel::graphics::dx::testing::texture_files::dds_file;
using zel::graphics::dx::testing::texture_files::numbered_bytes;

// Bytes of a full or partial RGBA chain of `items` items.
std::size_t chain_bytes(std::uint32_t w, std::uint32_t h, std::uint32_t levels, std::uint32_t items = 1,
                        std::uint32_t bytes_per_texel = 4) {
    std::size_t total = 0;
    for (std::uint32_t l = 0; l < levels; ++l)
        total += std::size_t{std::max(w >> l, 1u)} * std::max(h >> l, 1u) * bytes_per_texel;
    return total * items;
}

dds_fields rgba(std::uint32_t w, std::uint32_t h, std::uint32_t levels) {
    dds_fields f;
    f.width = w;
    f.height = h;
    f.mips = levels;
    return f;
}

dds_fields dx10(std::uint32_t w, std::uint32_t h, std::uint32_t levels, DXGI_FORMAT format, std::uint32_t array_size,
                std::uint32_t dimension = 3, std::uint32_t misc = 0) {
    dds_fields f = rgba(w, h, levels);
    f.dx10 = true;
    f.dxgi_format = format;
    f.array_size = array_size;
    f.dimension = dimension;
    f.misc = misc;
    return f;
}

class D3D11TextureFiles : public context_fixture {
public:
    // Runs the DDS loader on the bytes; the texture lands in `made`.
    HRESULT load_dds(const std::vector<std::uint8_t>& file, int halve_count = 0) {
        made.reset();
        return create_dds_texture_from_memory(d->native(), file.data(), file.size(), made.receive(), halve_count);
    }
    zel::com_ptr<ID3D11Texture2D> made_2d() {
        zel::com_ptr<ID3D11Texture2D> t;
        if (made) made->QueryInterface(IID_PPV_ARGS(t.receive()));
        return t;
    }
    D3D11_TEXTURE2D_DESC made_description() {
        D3D11_TEXTURE2D_DESC desc{};
        if (auto t = made_2d()) t->GetDesc(&desc);
        return desc;
    }
    boost::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
        return boost::filesystem::path(path.string());
    }
    // An image file written by the imaging stand-in's encoders.
    boost::filesystem::path write_image(const std::string& name, const GUID& container, UINT w, UINT h,
                                        const GUID& format, UINT bytes_per_pixel,
                                        const std::vector<std::uint8_t>& pixels) {
        const auto path = folder / name;
        EXPECT_EQ(platform::wic::encode_image_file(container, path.wstring(), w, h, format, w * bytes_per_pixel,
                                                   pixels.data(), false),
                  S_OK);
        return boost::filesystem::path(path.string());
    }

    zel::testing::temp_folder folder;
    zel::com_ptr<ID3D11Resource> made;
};

TEST_F(D3D11TextureFiles, HalveCountDropsTheLargestLevels) {
    zel::testing::log_capture log;
    const auto path = write("big.dds", dds_file(rgba(1024, 512, 11), numbered_bytes(chain_bytes(1024, 512, 11))));
    const auto texture = load_texture_2d(path, d->resources(), 1);
    EXPECT_EQ(texture->description().Width, 512u);
    EXPECT_EQ(texture->description().Height, 256u);
    EXPECT_EQ(texture->description().MipLevels, 10u);
    EXPECT_NE(texture->views(), nullptr);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"halve_count 1, maxsize 512, size: 1024"});
    // The kept top level is the file's second level.
    const auto file = numbered_bytes(chain_bytes(1024, 512, 11));
    EXPECT_EQ(std::memcmp(platform::d3d11::resource_bytes(texture->native().get()), file.data() + 1024 * 512 * 4,
                          512 * 256 * 4),
              0);
}

TEST_F(D3D11TextureFiles, NonPowerOfTwoFilesLoadOneFullSizeLevel) {
    zel::testing::log_capture log;
    ASSERT_EQ(load_dds(dds_file(rgba(1000, 600, 10), numbered_bytes(chain_bytes(1000, 600, 10))), 2), S_OK);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"halve_count 2, maxsize 250, size: 1000", "NPOT 1000 600"}));
    const auto desc = made_description();
    EXPECT_EQ(desc.Width, 1000u);
    EXPECT_EQ(desc.Height, 600u);
    EXPECT_EQ(desc.MipLevels, 1u);
}

TEST_F(D3D11TextureFiles, EachItemOfANonPowerOfTwoArrayTakesItsOwnTopLevel) {
    const std::uint32_t levels = 3;
    const auto pixels = numbered_bytes(chain_bytes(6, 6, levels, 3));
    ASSERT_EQ(load_dds(dds_file(dx10(6, 6, levels, DXGI_FORMAT_R8G8B8A8_UNORM, 3), pixels)), S_OK);
    const auto desc = made_description();
    EXPECT_EQ(desc.MipLevels, 1u);
    ASSERT_EQ(desc.ArraySize, 3u);
    const std::byte* bytes = platform::d3d11::resource_bytes(made.get());
    const std::size_t item = chain_bytes(6, 6, levels);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(bytes + i * 6 * 6 * 4, pixels.data() + i * item, 6 * 6 * 4), 0) << "item " << i;
}

TEST_F(D3D11TextureFiles, HeadersByKind) {
    // A cube map, legacy and DX10, and a volume; a DX10 1D texture.
    dds_fields legacy_cube = rgba(8, 8, 1);
    legacy_cube.caps2 = dds::caps2_cube_map | dds::caps2_all_faces;
    ASSERT_EQ(load_dds(dds_file(legacy_cube, numbered_bytes(chain_bytes(8, 8, 1, 6)))), S_OK);
    EXPECT_EQ(made_description().ArraySize, 6u);
    EXPECT_EQ(made_description().MiscFlags, UINT(D3D11_RESOURCE_MISC_TEXTURECUBE));

    ASSERT_EQ(load_dds(dds_file(dx10(8, 8, 4, DXGI_FORMAT_BC1_UNORM, 2, 3, dds::dx10_misc_texture_cube),
                                numbered_bytes(12 * (32 + 8 + 8 + 8)))),
              S_OK);
    EXPECT_EQ(made_description().ArraySize, 12u);

    dds_fields volume = rgba(8, 8, 1);
    volume.flags |= dds::flag_volume;
    volume.depth = 4;
    ASSERT_EQ(load_dds(dds_file(volume, numbered_bytes(8 * 8 * 4 * 4))), S_OK);
    D3D11_RESOURCE_DIMENSION dimension{};
    made->GetType(&dimension);
    EXPECT_EQ(dimension, D3D11_RESOURCE_DIMENSION_TEXTURE3D);

    ASSERT_EQ(load_dds(dds_file(dx10(16, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 2), numbered_bytes(64))), S_OK);
    made->GetType(&dimension);
    EXPECT_EQ(dimension, D3D11_RESOURCE_DIMENSION_TEXTURE1D);

    // load_texture_2d refuses what no 2D texture wraps.
    const auto path = write("volume.dds", dds_file(volume, numbered_bytes(8 * 8 * 4 * 4)));
    try {
        load_texture_2d(path, d->resources(), 0);
        FAIL() << "a volume loaded as a 2D texture";
    } catch (const function_error& e) {
        const auto texts = context_texts(e);
        ASSERT_GE(texts.size(), 3u);
        EXPECT_NE(texts[0].find("E_NOINTERFACE"), std::string::npos) << texts[0];
        EXPECT_EQ(texts.back(), path.string());
    }
}

TEST_F(D3D11TextureFiles, RefusedFiles) {
    const auto pixels = numbered_bytes(4096);
    dds_fields partial_cube = rgba(8, 8, 1);
    partial_cube.caps2 = dds::caps2_cube_map | 0x400;
    dds_fields tall_1d = dx10(16, 2, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 2);
    dds_fields flat_volume = dx10(8, 8, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 4);
    dds_fields volume_array = flat_volume;
    volume_array.flags |= dds::flag_volume;
    volume_array.array_size = 2;
    dds_fields unknown_legacy = rgba(8, 8, 1);
    unknown_legacy.bits = 24;
    // Six faces of 0x2AAAAAAB items wrap a 32-bit count to 2.
    const dds_fields wrapping_cube =
        dx10(8, 8, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 0x2AAAAAABu, 3, dds::dx10_misc_texture_cube);
    dds_fields magic = rgba(8, 8, 1);
    struct case_t {
        const char* name;
        std::vector<std::uint8_t> file;
        HRESULT expected;
    };
    std::vector<case_t> cases = {
        {"100 bytes", std::vector<std::uint8_t>(100, 0), E_FAIL},
        {"array size 0", dds_file(dx10(8, 8, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 0), pixels), dds::invalid_data},
        {"format without size", dds_file(dx10(8, 8, 1, DXGI_FORMAT(200), 1), pixels), dds::not_supported},
        {"tall 1D", dds_file(tall_1d, pixels), dds::invalid_data},
        {"volume without flag", dds_file(flat_volume, pixels), dds::invalid_data},
        {"volume array", dds_file(volume_array, pixels), dds::not_supported},
        {"dimension 5", dds_file(dx10(8, 8, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 5), pixels), dds::not_supported},
        {"unknown legacy format", dds_file(unknown_legacy, pixels), dds::not_supported},
        {"partial cube", dds_file(partial_cube, pixels), dds::not_supported},
        {"16 levels", dds_file(rgba(8, 8, 16), pixels), dds::not_supported},
        {"2049 items", dds_file(dx10(8, 8, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 2049), pixels), dds::not_supported},
        {"wrapping cube", dds_file(wrapping_cube, pixels), dds::not_supported},
        {"too wide", dds_file(rgba(32768, 1, 1), pixels), dds::not_supported},
        {"cut pixels", dds_file(rgba(8, 8, 4), numbered_bytes(chain_bytes(8, 8, 4) - 1)), dds::end_of_file},
    };
    auto bad_magic = dds_file(magic, pixels);
    bad_magic[0] = 'X';
    cases.push_back({"magic", bad_magic, E_FAIL});
    auto short_dx10 = dds_file(dx10(8, 8, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1), {});
    short_dx10.resize(140);
    cases.push_back({"short DX10 header", short_dx10, E_FAIL});
    for (const auto& c : cases) EXPECT_EQ(load_dds(c.file), c.expected) << c.name;

    const auto file = dds_file(rgba(8, 8, 1), pixels);
    EXPECT_EQ(create_dds_texture_from_memory(d->native(), nullptr, 200, made.receive(), 0), E_INVALIDARG);
    EXPECT_EQ(create_dds_texture_from_memory(d->native(), file.data(), file.size(), nullptr, 0), E_INVALIDARG);
}

TEST_F(D3D11TextureFiles, AFailedCreationIsLoggedAndRetriedWithinTheDeviceLimit) {
    platform::scoped_faults faults;
    platform::inject_fault("ID3D11Device::CreateTexture2D", E_OUTOFMEMORY);
    zel::testing::log_capture log;
    ASSERT_EQ(load_dds(dds_file(rgba(16, 8, 5), numbered_bytes(chain_bytes(16, 8, 5)))), S_OK);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"CreateTexture2D failed.", "Width: 16", "Height: 8",
                                                        "MipLevels: 5", "ArraySize: 1", "Format: 28"}));
    EXPECT_EQ(made_description().Width, 16u);

    platform::inject_fault("ID3D11Device::CreateTexture3D", E_OUTOFMEMORY, 2);
    dds_fields volume = rgba(8, 8, 2);
    volume.flags |= dds::flag_volume;
    volume.depth = 2;
    EXPECT_EQ(load_dds(dds_file(volume, numbered_bytes(8 * 8 * 2 * 4 + 4 * 4 * 4))), E_OUTOFMEMORY);
    const auto lines = messages_after(log, 6);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              (std::vector<std::string>{"CreateTexture3D failed.", "Width: 8", "Height: 8", "Depth: 2",
                                        "MipLevels: 2", "Format: 28"}));
}

TEST_F(D3D11TextureFiles, FilesNeitherLoaderTakesThrowWithTheImagingResult) {
    const auto path = write("short.dds", std::vector<std::uint8_t>(100, 0));
    try {
        load_texture_2d(path, d->resources(), DXGI_FORMAT_UNKNOWN, 0);
        FAIL() << "a 100-byte file loaded";
    } catch (const function_error& e) {
        const auto texts = context_texts(e);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_NE(texts[0].find(std::to_string(WINCODEC_ERR_COMPONENTNOTFOUND)), std::string::npos) << texts[0];
        EXPECT_NE(texts[1].find("File: texture_utility"), std::string::npos) << texts[1];
        EXPECT_NE(texts[1].find("Expression: result"), std::string::npos) << texts[1];
        EXPECT_EQ(texts[2], path.string());
    }
}

TEST_F(D3D11TextureFiles, ImagesScaleToTheHalveCountOrTheDeviceLimit) {
    const auto png = write_image("wide.png", GUID_ContainerFormatPng, 4096, 1024, GUID_WICPixelFormat32bppRGBA, 4,
                                 std::vector<std::uint8_t>(4096 * 1024 * 4, 0x80));
    const auto halved = load_texture_2d(png, d->resources(), 1);
    EXPECT_EQ(halved->description().Width, 2048u);
    EXPECT_EQ(halved->description().Height, 512u);
    EXPECT_EQ(halved->description().Format, DXGI_FORMAT_R8G8B8A8_UNORM);

    device_setup level_9_3(machine(1, D3D_FEATURE_LEVEL_9_3), {D3D_FEATURE_LEVEL_9_3});
    const device small(level_9_3.parameters);
    const auto full = load_texture_2d(png, small.resources(), 0);
    EXPECT_EQ(full->description().Width, 4096u);
    EXPECT_EQ(full->description().Height, 1024u);

    // 9_3 holds 4096 at most: a longer image is scaled to fit, ratio kept.
    ID3D11Resource* raw = nullptr;
    const auto wider = write_image("wider.png", GUID_ContainerFormatPng, 8192, 64, GUID_WICPixelFormat8bppGray, 1,
                                   std::vector<std::uint8_t>(8192 * 64, 0x40));
    std::ifstream in(wider.string(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(create_wic_texture_from_memory(small.native(), bytes.data(), bytes.size(), &raw, 0), S_OK);
    zel::com_ptr<ID3D11Resource> owned(raw);
    zel::com_ptr<ID3D11Texture2D> texture;
    ASSERT_EQ(owned->QueryInterface(IID_PPV_ARGS(texture.receive())), S_OK);
    D3D11_TEXTURE2D_DESC desc{};
    texture->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 4096u);
    EXPECT_EQ(desc.Height, 32u);
    EXPECT_EQ(desc.Format, DXGI_FORMAT_R8_UNORM);
}

TEST_F(D3D11TextureFiles, TwentyFourBitImagesBecomeRgba) {
    // BMP files decode as 24bppBGR.
    std::vector<std::uint8_t> bgr(4 * 2 * 3);
    for (std::size_t i = 0; i < bgr.size(); ++i) bgr[i] = static_cast<std::uint8_t>(10 * i);
    const auto path = write_image("colours.bmp", GUID_ContainerFormatBmp, 4, 2, GUID_WICPixelFormat24bppBGR, 3, bgr);
    {
        std::ifstream in(path.string(), std::ios::binary);
        const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        platform::wic::decoded_image decoded;
        ASSERT_EQ(platform::wic::decode_image(file.data(), file.size(), decoded), S_OK);
        ASSERT_EQ(decoded.format, GUID_WICPixelFormat24bppBGR);
    }
    const auto texture = load_texture_2d(path, d->resources(), 0);
    ASSERT_EQ(texture->description().Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    ASSERT_EQ(platform::d3d11::resource_byte_size(texture->native().get()), 4u * 2u * 4u);
    const auto* rgba = reinterpret_cast<const std::uint8_t*>(platform::d3d11::resource_bytes(texture->native().get()));
    for (std::size_t p = 0; p < 8; ++p) {
        EXPECT_EQ(rgba[p * 4 + 0], bgr[p * 3 + 2]) << p;
        EXPECT_EQ(rgba[p * 4 + 1], bgr[p * 3 + 1]) << p;
        EXPECT_EQ(rgba[p * 4 + 2], bgr[p * 3 + 0]) << p;
        EXPECT_EQ(rgba[p * 4 + 3], 255) << p;
    }
}

TEST_F(D3D11TextureFiles, FormatsTheDeviceCannotSampleBecomeRgba) {
    const std::vector<std::uint8_t> gray = {10, 20, 30, 40};
    const auto path = write_image("gray.png", GUID_ContainerFormatPng, 2, 2, GUID_WICPixelFormat8bppGray, 1, gray);
    EXPECT_EQ(load_texture_2d(path, d->resources(), 0)->description().Format, DXGI_FORMAT_R8_UNORM);

    auto description = machine(1, D3D_FEATURE_LEVEL_11_0);
    description.adapters[0].features.d3d11.format_support = {{DXGI_FORMAT_R8_UNORM, 0}};
    device_setup without_r8(description);
    const device other(without_r8.parameters);
    const auto texture = load_texture_2d(path, other.resources(), 0);
    ASSERT_EQ(texture->description().Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    const auto* rgba = reinterpret_cast<const std::uint8_t*>(platform::d3d11::resource_bytes(texture->native().get()));
    for (std::size_t p = 0; p < 4; ++p)
        EXPECT_EQ(std::vector<std::uint8_t>(rgba + p * 4, rgba + p * 4 + 4),
                  (std::vector<std::uint8_t>{gray[p], gray[p], gray[p], 255}))
            << p;
}

TEST_F(D3D11TextureFiles, ImagingLoaderArgumentChecks) {
    const std::uint8_t byte = 0;
    ID3D11Resource* raw = nullptr;
    EXPECT_EQ(create_wic_texture_from_memory(d->native(), nullptr, 10, &raw, 0), E_INVALIDARG);
    EXPECT_EQ(create_wic_texture_from_memory(d->native(), &byte, 1, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(create_wic_texture_from_memory(d->native(), &byte, 0, &raw, 0), E_FAIL);
    EXPECT_EQ(create_wic_texture_from_memory(d->native(), &byte, std::size_t{1} << 32, &raw, 0),
              dds::file_too_large);
    EXPECT_EQ(raw, nullptr);
}

TEST(D3D11WicFormats, SixteenBitColourWidensToRgba) {
    for (const GUID* format :
         {&GUID_WICPixelFormat16bppBGR555, &GUID_WICPixelFormat16bppBGRA5551, &GUID_WICPixelFormat16bppBGR565}) {
        EXPECT_EQ(dxgi_format_of_wic_format(*format), DXGI_FORMAT_UNKNOWN);
        EXPECT_EQ(*wic_conversion_target(*format), GUID_WICPixelFormat32bppRGBA);
    }
    EXPECT_EQ(dxgi_format_of_wic_format(GUID_WICPixelFormat8bppAlpha), DXGI_FORMAT_A8_UNORM);
    EXPECT_EQ(wic_conversion_target(GUID_WICPixelFormat32bppRGBA), nullptr);
    EXPECT_EQ(*wic_conversion_target(GUID_WICPixelFormat48bppRGBHalf), GUID_WICPixelFormat64bppRGBAHalf);
    EXPECT_EQ(wic_conversion_target(GUID_WICPixelFormatDontCare), nullptr);
}

TEST_F(D3D11TextureFiles, ThreadsLoadingTheirFirstImagesShareOneFactory) {
    // Each test runs in a process of its own, so no factory exists yet.
    const auto path = write_image("small.png", GUID_ContainerFormatPng, 8, 8, GUID_WICPixelFormat32bppRGBA, 4,
                                  std::vector<std::uint8_t>(8 * 8 * 4, 0x33));
    std::ifstream in(path.string(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr int thread_count = 8;
    std::vector<IWICImagingFactory*> factories(thread_count, nullptr);
    std::vector<HRESULT> results(thread_count, E_FAIL);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < thread_count; ++t)
            threads.emplace_back([&, t] {
                ID3D11Resource* raw = nullptr;
                results[std::size_t(t)] =
                    create_wic_texture_from_memory(d->native(), bytes.data(), bytes.size(), &raw, 0);
                zel::com_ptr<ID3D11Resource> owned(raw);
                factories[std::size_t(t)] = zel::graphics::dx::wic_factory();
            });
    }
    for (int t = 0; t < thread_count; ++t) {
        EXPECT_EQ(results[std::size_t(t)], S_OK) << t;
        EXPECT_EQ(factories[std::size_t(t)], factories[0]) << t;
    }
    EXPECT_NE(factories[0], nullptr);
}

TEST_F(D3D11TextureFiles, ASavedBmpReadsBackWithTheTexturesPixels) {
    std::vector<std::uint8_t> pixels(16 * 8 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t p = 3; p < pixels.size(); p += 4) pixels[p] = 255;
    const D3D11_SUBRESOURCE_DATA data{pixels.data(), 16 * 4, 16 * 8 * 4};
    const auto texture = std::make_shared<basic_texture_2d>(
        d->resources(),
        D3D11_TEXTURE2D_DESC{16, 8, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                             D3D11_BIND_SHADER_RESOURCE, 0, 0},
        &data);
    const auto path = folder / "frame.bmp";
    save_texture_to_file(*d->immediate_context(), *texture, boost::filesystem::path(path.string()),
                         image_file_format_bmp);

    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    platform::wic::decoded_image image;
    ASSERT_EQ(platform::wic::decode_image(file.data(), file.size(), image), S_OK);
    ASSERT_EQ(image.width, 16u);
    ASSERT_EQ(image.height, 8u);
    const std::size_t step = image.format == GUID_WICPixelFormat32bppBGRA ? 4 : 3;
    for (std::size_t p = 0; p < 16 * 8; ++p) {
        const std::uint8_t* px = image.pixels.data() + (p / 16) * image.stride + (p % 16) * step;
        EXPECT_EQ(px[2], pixels[p * 4 + 0]) << p;
        EXPECT_EQ(px[1], pixels[p * 4 + 1]) << p;
        EXPECT_EQ(px[0], pixels[p * 4 + 2]) << p;
    }

    try {
        save_texture_to_file(*d->immediate_context(), *texture, boost::filesystem::path((folder / "frame.wmp").string()),
                             image_file_format_wmp);
        FAIL() << "saved in a format the stand-in does not write";
    } catch (const function_error& e) {
        const auto texts = context_texts(e);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[0].find("E_NOTIMPL"), std::string::npos) << texts[0];
        EXPECT_NE(texts[1].find("D3DX11SaveTextureToFile(context.native(), texture.native_resource()"),
                  std::string::npos)
            << texts[1];
    }
}

TEST_F(D3D11TextureFiles, CopyFromCopiesTheWholeResource) {
    const auto pixels = numbered_bytes(4 * 4 * 4 + 2 * 2 * 4 + 4);
    const D3D11_TEXTURE2D_DESC desc{4, 4, 3, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_SHADER_RESOURCE, 0, 0};
    const D3D11_SUBRESOURCE_DATA data[] = {
        {pixels.data(), 16, 64}, {pixels.data() + 64, 8, 16}, {pixels.data() + 80, 4, 4}};
    const basic_texture_2d source_texture(d->resources(), desc, data);
    const basic_texture_2d target_texture(d->resources(), desc, static_cast<const D3D11_SUBRESOURCE_DATA*>(nullptr));
    const auto* source = &source_texture;
    const auto* target = &target_texture;
    platform::d3d11::scoped_call_trace trace;
    target->copy_from(*source, *d->immediate_context());
    const std::string expected = "ID3D11DeviceContext::CopyResource(" +
                                 platform::d3d11::pointer_text(target->native().get()) + ", " +
                                 platform::d3d11::pointer_text(source->native().get()) + ")";
    EXPECT_EQ(platform::d3d11::call_trace(), std::vector<std::string>{expected});
    EXPECT_EQ(std::memcmp(platform::d3d11::resource_bytes(target->native().get()), pixels.data(), pixels.size()), 0);
}

}  // namespace
