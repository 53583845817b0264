#include <gtest/gtest.h>

#include <filesystem>

#include "engine/zel/dx/dds_file_writer.hpp"
#include "engine/zel/dx/dds_texture_loader.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/readback_texture.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/dx/tests/texture_file_fixtures.hpp"
#include "engine/zel/dx/wic_texture_loader.hpp"
#include "platform/machine/faults.hpp"
#include "platform/wic/tests/image_file_readers.hpp"
#include "platform/wic/tests/scoped_file_size_limit.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;
using namespace zel::graphics::dx::testing::texture_files;

// Tight source bytes of every subresource and the records pointing at them.
struct texture_content {
    std::vector<std::vector<std::uint8_t>> parts;
    std::vector<subresource_data> records;
};

texture_content content_of(const texture_desc& desc) {
    texture_content c;
    const std::int32_t slices = std::max(desc.array_size, 1);
    for (std::int32_t s = 0; s < slices; ++s)
        for (std::int32_t m = 0; m < desc.mip_levels; ++m) {
            const std::uint64_t w = std::max(1, desc.width >> m);
            const std::uint64_t h = std::max(1, desc.height >> m);
            const dds_surface_layout l = dds_surface_layout_of(desc.format, w, h);
            c.parts.push_back(numbered_bytes(l.row_pitch * l.rows, std::uint32_t(s * 16 + m)));
            c.records.push_back({c.parts.back().data(), std::int32_t(l.row_pitch), std::int32_t(l.row_pitch * l.rows)});
        }
    return c;
}

class Readback : public ::testing::Test {
protected:
    Readback() {
        folder = std::filesystem::temp_directory_path() / ("readback_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    ~Readback() override {
        std::filesystem::remove_all(folder);
        // Textures are made with their data in the pixel-shader-resource
        // state, and every save names that state: no barrier may disagree.
        EXPECT_EQ(platform::d3d12::barrier_mismatch_count(), mismatches_before);
    }

    dx_readback_texture make_readback() {
        return dx_readback_texture(f.device->native(), f.device->main_dx_command_queue().native(0), 0);
    }
    ID3D12Resource* make_texture(const texture_desc& desc, const texture_content& content) {
        textures.push_back(maker.committed()(desc, content.records.data()));
        return node_resource(textures.back());
    }

    device_fixture f{1};
    const std::uint64_t mismatches_before = platform::d3d12::barrier_mismatch_count();
    texture_maker maker{*f.device};
    std::vector<native_texture> textures;
    std::filesystem::path folder;
    platform::scoped_faults faults;
};

TEST_F(Readback, SavedDdsFilesReloadToTheSamePixels) {
    struct dds_case {
        const char* name;
        texture_desc desc;
    };
    const dds_case cases[] = {
        {"1000 wide, footprint rows longer than image rows", texture_desc(DXGI_FORMAT(28), 1, 1000, 3, 0, 1, 1)},
        {"three mips", texture_desc(DXGI_FORMAT(28), 1, 64, 32, 0, 3, 1)},
        {"array of six", texture_desc(DXGI_FORMAT(41), 1, 8, 8, 0, 2, 6)},
        {"block compressed", texture_desc(DXGI_FORMAT(71), 1, 20, 12, 0, 2, 1)},
    };
    dx_readback_texture readback = make_readback();
    for (const dds_case& c : cases) {
        SCOPED_TRACE(c.name);
        const texture_content content = content_of(c.desc);
        ID3D12Resource* texture = make_texture(c.desc, content);
        const std::filesystem::path path = folder / "saved.dds";
        readback.save(texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, image_file_dds, path.wstring());
        const std::vector<std::uint8_t> file = read_file_bytes(path);
        texture_desc loaded;
        std::vector<std::vector<std::uint8_t>> reloaded;
        create_dds_texture_from_memory(
            [&](const texture_desc& d, const subresource_data* data) {
                for (std::size_t i = 0; i < content.records.size(); ++i) {
                    const auto* p = static_cast<const std::uint8_t*>(data[i].data);
                    reloaded.emplace_back(p, p + data[i].slice_pitch);
                }
                return maker.committed()(d, data);
            },
            &loaded, file.data(), file.size(), 0, false);
        EXPECT_EQ(loaded.width, c.desc.width);
        EXPECT_EQ(loaded.height, c.desc.height);
        EXPECT_EQ(loaded.mip_levels, c.desc.mip_levels);
        EXPECT_EQ(loaded.array_size, c.desc.array_size);
        EXPECT_EQ(loaded.format, c.desc.format);
        EXPECT_EQ(reloaded, content.parts);
    }
    EXPECT_EQ(readback.fence_value(), 4u);
    EXPECT_EQ(readback.fence()->GetCompletedValue(), 4u);
}

TEST_F(Readback, SavedImagesReloadToTheSamePixels) {
    struct image_case {
        const char* name;
        DXGI_FORMAT format;
        image_file_format file;
        std::uint32_t reloaded_format;
        bool swap_red_blue;  // between the texture and the reloaded texture
    };
    const image_case cases[] = {
        {"RGBA as PNG", DXGI_FORMAT(28), image_file_png, 28, false},
        {"sRGB RGBA as PNG", DXGI_FORMAT(29), image_file_png, 29, false},
        {"BGRA as PNG", DXGI_FORMAT(87), image_file_png, 28, true},
        {"RGBA as BMP", DXGI_FORMAT(28), image_file_bmp, 87, true},
        {"gray as PNG", DXGI_FORMAT(61), image_file_png, 61, false},
    };
    dx_readback_texture readback = make_readback();
    for (const image_case& c : cases) {
        SCOPED_TRACE(c.name);
        const texture_desc desc(c.format, 1, 1000, 3, 0, 1, 1);
        const texture_content content = content_of(desc);
        ID3D12Resource* texture = make_texture(desc, content);
        const std::filesystem::path path = folder / "saved.img";
        readback.save(texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, c.file, path.wstring());
        const std::vector<std::uint8_t> file = read_file_bytes(path);
        texture_desc loaded;
        const native_texture reloaded = create_wic_texture_from_memory(maker.committed(), &loaded, file.data(), file.size());
        ASSERT_FALSE(reloaded.empty());
        EXPECT_EQ(static_cast<std::uint32_t>(loaded.format), c.reloaded_format);
        std::vector<std::uint8_t> expected = content.parts[0];
        if (c.swap_red_blue)
            for (std::size_t i = 0; i < expected.size(); i += 4) std::swap(expected[i], expected[i + 2]);
        EXPECT_EQ(subresource_bytes(f.device->native(), node_resource(reloaded), 0), expected);
    }
    // A lossy container writes too.
    const texture_desc desc(DXGI_FORMAT(28), 1, 16, 16, 0, 1, 1);
    ID3D12Resource* texture = make_texture(desc, content_of(desc));
    readback.save(texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, image_file_jpeg, (folder / "saved.jpg").wstring());
    EXPECT_GT(std::filesystem::file_size(folder / "saved.jpg"), 100u);
}

TEST_F(Readback, SavedContainersReloadToTheSamePixels) {
    struct container_case {
        const char* name;
        DXGI_FORMAT format;
        std::int32_t width;
        image_file_format file;
        platform::wic::testing::rgba_image (*read)(const std::filesystem::path&);
    };
    // GIF keeps every colour of an image of at most 256 pixels; icons hold
    // at most 256 pixels a side.
    const container_case cases[] = {
        {"RGBA as TIFF", DXGI_FORMAT(28), 1000, image_file_tiff, platform::wic::testing::read_tiff},
        {"BGRA as TIFF", DXGI_FORMAT(87), 1000, image_file_tiff, platform::wic::testing::read_tiff},
        {"gray as TIFF", DXGI_FORMAT(61), 1000, image_file_tiff, platform::wic::testing::read_tiff},
        {"RGBA as GIF", DXGI_FORMAT(28), 80, image_file_gif, platform::wic::testing::read_gif},
        {"BGRA as icon", DXGI_FORMAT(87), 256, image_file_ico, platform::wic::testing::read_ico},
    };
    dx_readback_texture readback = make_readback();
    for (const container_case& c : cases) {
        SCOPED_TRACE(c.name);
        const texture_desc desc(c.format, 1, c.width, 3, 0, 1, 1);
        const texture_content content = content_of(desc);
        ID3D12Resource* texture = make_texture(desc, content);
        const std::filesystem::path path = folder / "saved.img";
        readback.save(texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, c.file, path.wstring());
        const platform::wic::testing::rgba_image image = c.read(path);
        ASSERT_EQ(image.problem, "");
        EXPECT_EQ(image.width, std::uint32_t(c.width));
        EXPECT_EQ(image.height, 3u);
        // The texture's bytes as RGBA: gray spread, blue and red swapped
        // back, and for GIF alpha as its one transparent (black) colour.
        const std::vector<std::uint8_t>& source = content.parts[0];
        std::vector<std::uint8_t> expected;
        for (std::size_t i = 0; i < source.size(); i += c.format == DXGI_FORMAT(61) ? 1 : 4) {
            std::uint8_t p[4] = {source[i], source[i], source[i], 255};
            if (c.format != DXGI_FORMAT(61)) std::copy_n(source.begin() + std::ptrdiff_t(i), 4, p);
            if (c.format == DXGI_FORMAT(87)) std::swap(p[0], p[2]);
            if (c.file == image_file_gif) {
                if (p[3] < 128) {
                    std::fill_n(p, 4, std::uint8_t{0});
                } else {
                    p[3] = 255;
                }
            }
            expected.insert(expected.end(), p, p + 4);
        }
        EXPECT_EQ(image.rgba, expected);
    }
    // JPEG XR is reloaded pixel by pixel by the stand-in's own tests; here
    // the texture reaches a file of that container.
    const texture_desc desc(DXGI_FORMAT(28), 1, 1000, 3, 0, 1, 1);
    readback.save(make_texture(desc, content_of(desc)), D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, image_file_jpeg_xr,
                  (folder / "saved.jxr").wstring());
    const std::vector<std::uint8_t> file = read_file_bytes(folder / "saved.jxr");
    ASSERT_GT(file.size(), 100u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "II\xBC");
}

TEST_F(Readback, EveryImageOfAChainIsAFrameOrTheSaveFails) {
    // 16 x 16 RGBA with 3 mips in 2 slices: six images, item by item.
    const texture_desc desc(DXGI_FORMAT(28), 1, 16, 16, 0, 3, 2);
    const texture_content content = content_of(desc);
    ID3D12Resource* texture = make_texture(desc, content);
    dx_readback_texture readback = make_readback();
    struct frames_case {
        const char* name;
        image_file_format file;
        std::vector<platform::wic::testing::rgba_image> (*read)(const std::filesystem::path&);
    };
    const frames_case cases[] = {
        {"m.tif", image_file_tiff, platform::wic::testing::read_tiff_pages},
        {"m.gif", image_file_gif, platform::wic::testing::read_gif_frames},
    };
    for (const frames_case& c : cases) {
        SCOPED_TRACE(c.name);
        readback.save(texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, c.file, (folder / c.name).wstring());
        const auto frames = c.read(folder / c.name);
        ASSERT_EQ(frames.size(), 6u);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE("image " + std::to_string(i));
            const std::uint32_t side = 16u >> (i % 3);
            ASSERT_EQ(frames[i].problem, "");
            EXPECT_EQ(frames[i].width, side);
            EXPECT_EQ(frames[i].height, side);
            std::vector<std::uint8_t> expected = content.parts[i];
            if (c.file == image_file_gif)
                for (std::size_t p = 0; p < expected.size(); p += 4) {
                    if (expected[p + 3] < 128)
                        std::fill_n(expected.begin() + std::ptrdiff_t(p), 4, std::uint8_t{0});
                    else
                        expected[p + 3] = 255;
                }
            EXPECT_EQ(frames[i].rgba, expected);
        }
    }
    // Containers of one image refuse six rather than keep the first.
    for (const image_file_format one : {image_file_png, image_file_bmp, image_file_jpeg, image_file_jpeg_xr,
                                        image_file_ico}) {
        SCOPED_TRACE(int(one));
        const std::filesystem::path path = folder / "m.one";
        try {
            readback.save(texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, one, path.wstring());
            ADD_FAILURE() << "no error";
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), static_cast<HRESULT>(0x80070032));
            EXPECT_NE(std::string(e.what()).find("Line: 275\n"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(Readback, FailedWritesThrowAndTheNextSaveWorks) {
    dx_readback_texture readback = make_readback();
    const texture_desc desc(DXGI_FORMAT(28), 1, 8, 8, 0, 1, 1);
    ID3D12Resource* texture = make_texture(desc, content_of(desc));
    const texture_desc wide(DXGI_FORMAT(28), 1, 257, 2, 0, 1, 1);
    ID3D12Resource* wide_texture = make_texture(wide, content_of(wide));
    struct failure_case {
        const char* name;
        ID3D12Resource* texture;
        image_file_format format;
        std::filesystem::path path;
        int line;
        HRESULT result;
    };
    const failure_case cases[] = {
        {"no container for the number", texture, static_cast<image_file_format>(9), folder / "x.img", 275,
         WINCODEC_ERR_COMPONENTNOTFOUND},
        {"icon wider than 256", wide_texture, image_file_ico, folder / "x.ico", 275, WINCODEC_ERR_COMPONENTNOTFOUND},
        {"DDS into a missing folder", texture, image_file_dds, folder / "missing" / "x.dds", 270,
         static_cast<HRESULT>(0x80070003)},
        {"PNG into a missing folder", texture, image_file_png, folder / "missing" / "x.png", 275,
         static_cast<HRESULT>(0x80070003)},
        {"TIFF into a missing folder", texture, image_file_tiff, folder / "missing" / "x.tif", 275,
         static_cast<HRESULT>(0x80070003)},
    };
    std::uint64_t fence = 0;
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readback.save(c.texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, c.format, c.path.wstring());
            ADD_FAILURE() << "no error";
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), c.result);
            EXPECT_FALSE(std::filesystem::exists(c.path));
            const std::string text = e.what();
            EXPECT_NE(text.find("File: engine/zel/dx/readback_texture\nLine: " + std::to_string(c.line) + "\n"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find(c.line == 275 ? "Expression: DirectX::SaveToWICFile(" : "Expression: DirectX::SaveToDDSFile("),
                      std::string::npos)
                << text;
        }
        EXPECT_EQ(readback.fence_value(), ++fence);
    }
    readback.save(texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, image_file_png, (folder / "ok.png").wstring());
    EXPECT_EQ(readback.fence_value(), fence + 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "ok.png"));
    // A block-compressed texture has no image pixel format.
    const texture_desc bc(DXGI_FORMAT(71), 1, 8, 8, 0, 1, 1);
    EXPECT_THROW(readback.save(make_texture(bc, content_of(bc)), D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, image_file_png,
                               (folder / "bc.png").wstring()),
                 function_error);
}

TEST_F(Readback, ShortWritesAndUnmappedBuffersWriteNoFile) {
    dx_readback_texture readback = make_readback();
    const texture_desc desc(DXGI_FORMAT(28), 1, 64, 64, 0, 1, 1);
    ID3D12Resource* texture = make_texture(desc, content_of(desc));
    struct failure_case {
        const char* name;
        image_file_format format;
        bool short_disk;  // else the readback buffer cannot be mapped
        HRESULT result;
        const char* expression;
    };
    const failure_case cases[] = {
        {"DDS on a full disk", image_file_dds, true, dds_write_fault, "Expression: DirectX::SaveToDDSFile("},
        {"PNG on a full disk", image_file_png, true, WINCODEC_ERR_STREAMWRITE, "Expression: DirectX::SaveToWICFile("},
        {"DDS from an unmapped buffer", image_file_dds, false, E_OUTOFMEMORY, "Expression: m_readback_buffer->Map("},
        {"PNG from an unmapped buffer", image_file_png, false, E_OUTOFMEMORY, "Expression: m_readback_buffer->Map("},
    };
    const std::filesystem::path path = folder / "short.img";
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            if (c.short_disk) {
                // The disk takes the first 256 bytes only.
                const platform::wic::testing::scoped_file_size_limit limit(256);
                readback.save(texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, c.format, path.wstring());
            } else {
                platform::inject_fault("ID3D12Resource::Map", E_OUTOFMEMORY);
                readback.save(texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, c.format, path.wstring());
            }
            ADD_FAILURE() << "no error";
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), c.result);
            EXPECT_NE(std::string(e.what()).find(c.expression), std::string::npos) << e.what();
        }
        platform::clear_faults();
        EXPECT_FALSE(std::filesystem::exists(path));
        // The object stays usable and the next file is whole.
        readback.save(texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, c.format, path.wstring());
        EXPECT_GT(std::filesystem::file_size(path), 256u);
        std::filesystem::remove(path);
    }
    EXPECT_EQ(readback.fence_value(), 8u);
}

TEST_F(Readback, TexturesTheCopyCannotHoldAreRefusedBeforeRecording) {
    dx_readback_texture readback = make_readback();
    const texture_desc volume(DXGI_FORMAT(28), 1, 8, 8, 4, 1, 0);
    const texture_desc too_large(DXGI_FORMAT(2), 1, 4096, 4096, 0, 1, 1);  // 256 MiB
    const texture_desc too_many(DXGI_FORMAT(28), 1, 4, 4, 0, 1, 1025);
    for (const texture_desc* desc : {&volume, &too_large, &too_many}) {
        textures.push_back(f.device->create_texture(0, 1, 1, *desc, 0, resource_clear_value{}, nullptr));
        EXPECT_THROW(readback.save(node_resource(textures.back()), D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, image_file_dds,
                                   (folder / "x.dds").wstring()),
                     dx_error);
    }
    EXPECT_EQ(readback.fence_value(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder / "x.dds"));
    for (std::size_t i = 0; i < 3; ++i) {
        f.device->destroy_texture(textures.back());
        textures.pop_back();
    }
}

TEST_F(Readback, ConstructionFailuresNameTheCall) {
    struct construction_case {
        const char* fault;
        int line;
    };
    const construction_case cases[] = {
        {"ID3D12Device::CreateCommandAllocator", 72},
        {"ID3D12Device::CreateCommandList", 75},
        {"ID3D12Device::CreateFence", 78},
        {"ID3D12Device::CreateCommittedResource", 101},
    };
    for (const construction_case& c : cases) {
        SCOPED_TRACE(c.fault);
        platform::inject_fault(c.fault, E_OUTOFMEMORY);
        try {
            make_readback();
            ADD_FAILURE() << "no error";
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), E_OUTOFMEMORY);
            EXPECT_NE(std::string(e.what()).find("Line: " + std::to_string(c.line) + "\n"), std::string::npos) << e.what();
        }
        platform::clear_faults();
    }
}

}  // namespace
