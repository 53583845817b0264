#include <gtest/gtest.h>

#include "engine/zel/dx/dds_texture_loader.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/dx/tests/texture_file_fixtures.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;
using namespace zel::graphics::dx::testing::texture_files;

// The tight size of a level chain of one slice.
std::uint64_t chain_bytes(DXGI_FORMAT format, std::uint64_t w, std::uint64_t h, std::uint64_t d, std::uint32_t mips) {
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < mips; ++i) {
        const dds_surface_layout l = dds_surface_layout_of(format, w, h);
        total += l.row_pitch * l.rows * d;
        w = std::max<std::uint64_t>(1, w / 2);
        h = std::max<std::uint64_t>(1, h / 2);
        d = std::max<std::uint64_t>(1, d / 2);
    }
    return total;
}

TEST(DdsPixelFormat, LegacyFormatsMapByFlagsMasksAndCodes) {
    struct format_case {
        std::uint32_t flags, code, bits, r, g, b, a;
        std::uint32_t expected;
    };
    const format_case cases[] = {
        {ddpf_rgb, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, 86},
        {ddpf_rgb, 0, 16, 0xF800, 0x07E0, 0x001F, 0, 85},
        {ddpf_rgb, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, 115},
        {ddpf_rgb, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 28},
        {ddpf_rgb, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0, 35},
        {ddpf_rgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 87},
        {ddpf_rgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, 88},
        {ddpf_rgb, 0, 32, 0x3FF00000, 0x000FFC00, 0x3FF, 0xC0000000, 24},
        {ddpf_rgb, 0, 32, 0xFFFFFFFF, 0, 0, 0, 41},
        {ddpf_rgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0, 0},  // no match: unknown, other branches not tried
        {ddpf_rgb | ddpf_fourcc, make_four_cc('D', 'X', 'T', '1'), 24, 0, 0, 0, 0, 0},
        {ddpf_luminance, 0, 8, 0xFF, 0, 0, 0, 61},
        {ddpf_luminance, 0, 16, 0xFFFF, 0, 0, 0, 56},
        {ddpf_luminance, 0, 16, 0xFF, 0, 0, 0xFF00, 49},
        {ddpf_alpha, 0, 8, 0, 0, 0, 0xFF, 65},
        {ddpf_alpha, 0, 16, 0, 0, 0, 0xFFFF, 0},
        {ddpf_fourcc, make_four_cc('D', 'X', 'T', '1'), 0, 0, 0, 0, 0, 71},
        {ddpf_fourcc, make_four_cc('D', 'X', 'T', '2'), 0, 0, 0, 0, 0, 74},
        {ddpf_fourcc, make_four_cc('D', 'X', 'T', '3'), 0, 0, 0, 0, 0, 74},
        {ddpf_fourcc, make_four_cc('D', 'X', 'T', '4'), 0, 0, 0, 0, 0, 77},
        {ddpf_fourcc, make_four_cc('D', 'X', 'T', '5'), 0, 0, 0, 0, 0, 77},
        {ddpf_fourcc, make_four_cc('A', 'T', 'I', '1'), 0, 0, 0, 0, 0, 80},
        {ddpf_fourcc, make_four_cc('B', 'C', '4', 'S'), 0, 0, 0, 0, 0, 81},
        {ddpf_fourcc, make_four_cc('A', 'T', 'I', '2'), 0, 0, 0, 0, 0, 83},
        {ddpf_fourcc, make_four_cc('B', 'C', '5', 'S'), 0, 0, 0, 0, 0, 84},
        {ddpf_fourcc, make_four_cc('R', 'G', 'B', 'G'), 0, 0, 0, 0, 0, 68},
        {ddpf_fourcc, make_four_cc('G', 'R', 'G', 'B'), 0, 0, 0, 0, 0, 69},
        {ddpf_fourcc, 36, 0, 0, 0, 0, 0, 11},
        {ddpf_fourcc, 113, 0, 0, 0, 0, 0, 10},
        {ddpf_fourcc, 116, 0, 0, 0, 0, 0, 2},
        {ddpf_fourcc, make_four_cc('B', 'C', '7', 'U'), 0, 0, 0, 0, 0, 0},
    };
    for (const format_case& c : cases) {
        dds_pixel_format f{32, c.flags, c.code, c.bits, c.r, c.g, c.b, c.a};
        EXPECT_EQ(static_cast<std::uint32_t>(dxgi_format_of_dds_pixel_format(f)), c.expected)
            << "flags " << c.flags << " code " << c.code << " bits " << c.bits;
    }
}

TEST(DdsPixelFormat, RowPitchAndRowsPerFormat) {
    struct layout_case {
        std::uint32_t format;
        std::uint64_t w, h, pitch, rows;
    };
    const layout_case cases[] = {
        {28, 5, 3, 20, 3},   {2, 3, 1, 48, 1},     {6, 2, 2, 24, 2},   {61, 7, 2, 7, 2},
        {66, 9, 1, 2, 1},    {68, 5, 2, 12, 2},    {71, 5, 5, 16, 2},  {71, 1, 1, 8, 1},
        {77, 8, 8, 32, 2},   {98, 4, 12, 16, 3},   {71, 0, 0, 0, 0},   {0, 8, 8, 0, 8},
        {120, 8, 8, 0, 8},   {115, 3, 1, 6, 1},
    };
    for (const layout_case& c : cases) {
        const dds_surface_layout l = dds_surface_layout_of(DXGI_FORMAT(c.format), c.w, c.h);
        EXPECT_EQ(l.row_pitch, c.pitch) << "format " << c.format;
        EXPECT_EQ(l.rows, c.rows) << "format " << c.format;
    }
}

class DdsLoading : public ::testing::Test {
protected:
    device_fixture f{1};
    texture_maker maker{*f.device};
};

TEST_F(DdsLoading, FilesBecomeTexturesWithTheFilePixels) {
    struct load_case {
        const char* name;
        dds_fields fields;
        std::uint32_t format;
        std::int32_t array_size;  // of the description
        std::int32_t depth;
        std::uint32_t slices;     // of the payload
        bool placed;
    };
    const auto legacy = [](std::uint32_t w, std::uint32_t h, std::uint32_t mips) {
        dds_fields d;
        d.width = w;
        d.height = h;
        d.mips = mips;
        return d;
    };
    const auto dx10 = [](std::uint32_t format, std::uint32_t w, std::uint32_t h, std::uint32_t mips,
                         std::uint32_t dimension, std::uint32_t array, std::uint32_t misc) {
        dds_fields d;
        d.dx10 = true;
        d.dxgi_format = format;
        d.width = w;
        d.height = h;
        d.mips = mips;
        d.dimension = dimension;
        d.array_size = array;
        d.misc = misc;
        return d;
    };
    dds_fields cube = legacy(8, 8, 2);
    cube.caps2 = 0x200 | 0xFC00;
    dds_fields volume = legacy(8, 4, 3);
    volume.flags |= 0x800000;
    volume.depth = 4;
    volume.caps2 = 0x200000;
    // The volume flag alone, with no caps2 bit, is a 2-D texture.
    dds_fields flat_volume = volume;
    flat_volume.caps2 = 0;
    dds_fields bc1 = legacy(16, 8, 3);
    bc1.pixel_flags = ddpf_fourcc;
    bc1.four_cc = make_four_cc('D', 'X', 'T', '1');
    dds_fields bc3 = bc1;
    bc3.four_cc = make_four_cc('D', 'X', 'T', '5');
    dds_fields dx10_volume = dx10(41, 4, 4, 2, 4, 1, 0);
    dx10_volume.depth = 2;
    const load_case cases[] = {
        {"legacy RGBA with mips", legacy(16, 8, 5), 28, 1, 0, 1, false},
        {"legacy RGBA placed", legacy(16, 8, 5), 28, 1, 0, 1, true},
        {"legacy cube map", cube, 28, 6, 0, 6, false},
        {"legacy volume", volume, 28, 1, 4, 1, false},
        {"legacy volume flag without caps2", flat_volume, 28, 1, 0, 1, false},
        {"legacy BC1", bc1, 71, 1, 0, 1, false},
        {"legacy BC3 placed", bc3, 77, 1, 0, 1, true},
        {"DX10 array", dx10(2, 4, 2, 2, 3, 3, 0), 2, 3, 0, 3, false},
        // Six slices without the cube flag are a plain array.
        {"DX10 six-slice array", dx10(28, 4, 4, 1, 3, 6, 0), 28, 6, 0, 6, false},
        {"DX10 cube", dx10(28, 4, 4, 1, 3, 1, 0x4), 28, 6, 0, 6, false},
        {"DX10 BC7 cube array", dx10(98, 8, 8, 2, 3, 2, 0x4), 98, 12, 0, 12, false},
        {"DX10 volume", dx10_volume, 41, 1, 2, 1, false},
        {"DX10 one-dimensional", dx10(28, 8, 5, 1, 2, 4, 0), 28, 1, 0, 1, false},
    };
    for (const load_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t height = c.fields.dimension == 2 && c.fields.dx10 ? 1 : c.fields.height;
        const std::uint64_t slice = chain_bytes(DXGI_FORMAT(c.format), c.fields.width, height,
                                                c.depth > 0 ? std::uint64_t(c.depth) : 1, c.fields.mips);
        const std::vector<std::uint8_t> payload = numbered_bytes(slice * c.slices);
        const std::vector<std::uint8_t> file = dds_file(c.fields, payload);
        texture_desc desc;
        const native_texture texture = create_dds_texture_from_memory(c.placed ? maker.placed() : maker.committed(),
                                                                      &desc, file.data(), file.size(), 0, false);
        ASSERT_FALSE(texture.empty());
        EXPECT_EQ(static_cast<std::uint32_t>(desc.format), c.format);
        EXPECT_EQ(desc.width, std::int32_t(c.fields.width));
        EXPECT_EQ(desc.height, std::int32_t(height));
        EXPECT_EQ(desc.depth, c.depth);
        EXPECT_EQ(desc.mip_levels, std::int32_t(c.fields.mips));
        EXPECT_EQ(desc.array_size, c.array_size);
        // Only files that say so are cube maps (every case named so).
        EXPECT_EQ(desc.cube, std::string(c.name).find("cube") != std::string::npos);
        EXPECT_EQ(desc.usage_flags, texture_desc::shader_resource);

        // Every subresource of the texture holds its part of the payload,
        // in subresource order.
        std::vector<std::uint8_t> stored;
        const UINT subresources = c.fields.mips * c.slices;
        for (UINT s = 0; s < subresources; ++s) {
            const std::vector<std::uint8_t> part = subresource_bytes(f.device->native(), node_resource(texture), s);
            stored.insert(stored.end(), part.begin(), part.end());
        }
        EXPECT_EQ(stored, payload);
    }
}

TEST_F(DdsLoading, HalveCountDropsTheLargestLevels) {
    dds_fields fields;
    fields.width = 1024;
    fields.height = 1024;
    fields.mips = 11;
    const std::uint64_t first_level = 1024 * 1024 * 4;
    const std::vector<std::uint8_t> file = dds_file(fields, numbered_bytes(chain_bytes(DXGI_FORMAT(28), 1024, 1024, 1, 11)));

    for (std::uint64_t halve : {0u, 1u}) {
        SCOPED_TRACE(halve);
        auto capture = std::make_shared<log_capture>();
        zel::logging::log_registry::instance().add_listener(capture);
        texture_desc desc;
        const subresource_data* first_record = nullptr;
        const native_texture texture = create_dds_texture_from_memory(
            [&](const texture_desc& d, const subresource_data* data) {
                first_record = data;
                EXPECT_EQ(data[0].data, file.data() + 128 + (halve ? first_level : 0));
                EXPECT_EQ(data[0].row_pitch, halve ? 2048 : 4096);
                return maker.committed()(d, data);
            },
            &desc, file.data(), file.size(), halve, false);
        zel::logging::log_registry::instance().remove_listener(capture);
        ASSERT_NE(first_record, nullptr);
        EXPECT_FALSE(texture.empty());
        EXPECT_EQ(desc.width, halve ? 512 : 1024);
        EXPECT_EQ(desc.height, halve ? 512 : 1024);
        EXPECT_EQ(desc.mip_levels, halve ? 10 : 11);
        const bool logged = std::find(capture->messages.begin(), capture->messages.end(),
                                      "halve_count 1, maxsize 512, size: 1024") != capture->messages.end();
        EXPECT_EQ(logged, halve == 1);
        for (const std::string& m : capture->messages) EXPECT_EQ(m.find("NPOT"), std::string::npos);
    }
}

TEST_F(DdsLoading, HalvedVolumesDescribeTheirFirstUsedLevel) {
    dds_fields fields;
    fields.flags |= 0x800000;
    fields.caps2 = 0x200000;
    fields.width = 4;
    fields.height = 4;
    fields.depth = 4;
    fields.mips = 3;
    const std::uint64_t first_level = 4 * 4 * 4 * 4;
    const std::vector<std::uint8_t> payload = numbered_bytes(chain_bytes(DXGI_FORMAT(28), 4, 4, 4, 3));
    const std::vector<std::uint8_t> file = dds_file(fields, payload);
    texture_desc desc;
    const native_texture texture =
        create_dds_texture_from_memory(maker.committed(), &desc, file.data(), file.size(), 1, false);
    ASSERT_FALSE(texture.empty());
    EXPECT_EQ(desc.width, 2);
    EXPECT_EQ(desc.height, 2);
    EXPECT_EQ(desc.depth, 2);
    EXPECT_EQ(desc.mip_levels, 2);
    const std::vector<std::uint8_t> level = subresource_bytes(f.device->native(), node_resource(texture), 0);
    EXPECT_EQ(level, std::vector<std::uint8_t>(payload.begin() + first_level, payload.begin() + first_level + 32));
}

TEST_F(DdsLoading, NonPowerOfTwoTexturesAreNeverReduced) {
    dds_fields fields;
    fields.width = 1000;
    fields.height = 1000;
    fields.mips = 2;
    const std::vector<std::uint8_t> file = dds_file(fields, numbered_bytes(chain_bytes(DXGI_FORMAT(28), 1000, 1000, 1, 2)));
    auto capture = std::make_shared<log_capture>();
    zel::logging::log_registry::instance().add_listener(capture);
    texture_desc desc;
    EXPECT_FALSE(create_dds_texture_from_memory(maker.committed(), &desc, file.data(), file.size(), 3, false).empty());
    zel::logging::log_registry::instance().remove_listener(capture);
    EXPECT_EQ(desc.width, 1000);
    EXPECT_EQ(desc.mip_levels, 2);
    EXPECT_NE(std::find(capture->messages.begin(), capture->messages.end(), "NPOT 1000 1000"), capture->messages.end());
}

TEST_F(DdsLoading, UnusableFilesGiveAnEmptyTextureWithoutCreation) {
    const std::vector<std::uint8_t> good = dds_file(dds_fields{}, numbered_bytes(64));
    std::vector<std::vector<std::uint8_t>> files;
    files.emplace_back(good.begin(), good.begin() + 127);
    files.push_back(good);
    files.back()[3] = 'X';  // "DDS" and another byte
    files.push_back(good);
    put32(files.back(), 4, 123);
    files.push_back(good);
    put32(files.back(), 76, 31);
    dds_fields dx10;
    dx10.dx10 = true;
    dx10.dxgi_format = 28;
    const std::vector<std::uint8_t> dx10_file = dds_file(dx10, {});
    files.emplace_back(dx10_file.begin(), dx10_file.begin() + 147);
    for (const auto& file : files) {
        texture_desc desc;
        desc.width = 77;
        EXPECT_TRUE(create_dds_texture_from_memory(maker.committed(), &desc, file.data(), file.size(), 0, false).empty());
        EXPECT_EQ(desc.width, 77);
    }
    EXPECT_TRUE(create_dds_texture_from_memory(maker.committed(), nullptr, nullptr, 500, 0, false).empty());
    EXPECT_EQ(maker.calls, 0);
}

// The HRESULT a load throws, or S_OK.
HRESULT load_error(const std::vector<std::uint8_t>& file, texture_maker& maker) {
    try {
        create_dds_texture_from_memory(maker.committed(), nullptr, file.data(), file.size(), 0, false);
    } catch (const function_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("File: engine/zel/dx/dds_texture_loader\nLine: 779\n"), std::string::npos) << text;
        EXPECT_NE(text.find("create_dds_texture_from_memory"), std::string::npos) << text;
        EXPECT_NE(text.find("Expression: hr:"), std::string::npos) << text;
        return e.result();
    }
    return S_OK;
}

TEST_F(DdsLoading, TruncatedAndOversizedFilesAreClearErrors) {
    dds_fields fields;
    fields.width = 16;
    fields.height = 16;
    fields.mips = 5;
    const std::uint64_t full = chain_bytes(DXGI_FORMAT(28), 16, 16, 1, 5);
    // The last level (1 x 1, 4 bytes) reaches one byte past the end.
    EXPECT_EQ(load_error(dds_file(fields, numbered_bytes(full - 1)), maker), static_cast<HRESULT>(0x80070026));
    EXPECT_EQ(load_error(dds_file(fields, numbered_bytes(full)), maker), S_OK);

    // Sizes that would wrap 64-bit or 32-bit arithmetic.
    dds_fields huge;
    huge.dx10 = true;
    huge.dxgi_format = 2;  // 16 bytes per pixel
    huge.width = 0xFFFFFFFF;
    huge.height = 0xFFFFFFFF;
    huge.mips = 1;
    EXPECT_EQ(load_error(dds_file(huge, numbered_bytes(64)), maker), static_cast<HRESULT>(0x80070026));
    huge.mips = 32;
    EXPECT_EQ(load_error(dds_file(huge, numbered_bytes(64)), maker), static_cast<HRESULT>(0x80070026));

    // Mip levels times slices beyond any texture: refused before records.
    dds_fields many = huge;
    many.width = 1;
    many.height = 1;
    many.mips = 0xFFFF;
    many.array_size = 0xFFFF;
    many.misc = 0x4;
    EXPECT_EQ(load_error(dds_file(many, numbered_bytes(64)), maker), dds_arithmetic_overflow);
    // An unknown format has no size: its levels never run out of data, so
    // the bound is what stops the walk.
    many.dxgi_format = 0;
    many.mips = 0xFFFF;
    many.array_size = 1;
    EXPECT_EQ(load_error(dds_file(many, numbered_bytes(64)), maker), dds_arithmetic_overflow);
    EXPECT_EQ(maker.calls, 1);
}

TEST(DdsFill, NullPointersAndNoUsedLevelAreFailures) {
    subresource_data records[2];
    std::uint8_t pixels[80] = {};
    std::int32_t w = 4, h = 4, depth = 0, skipped = 0;
    EXPECT_EQ(fill_dds_subresources(w, h, depth, 1, 1, DXGI_FORMAT(28), 0, 64, nullptr, skipped, records), E_POINTER);
    EXPECT_EQ(fill_dds_subresources(w, h, depth, 1, 1, DXGI_FORMAT(28), 0, 64, pixels, skipped, nullptr), E_POINTER);
    EXPECT_EQ(fill_dds_subresources(w, h, depth, 1, 0, DXGI_FORMAT(28), 0, 64, pixels, skipped, records), E_FAIL);
    // Both levels above the max size: skipped, none used.
    EXPECT_EQ(fill_dds_subresources(w, h, depth, 2, 1, DXGI_FORMAT(28), 1, 80, pixels, skipped, records), E_FAIL);
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(w, 1);
}

}  // namespace
