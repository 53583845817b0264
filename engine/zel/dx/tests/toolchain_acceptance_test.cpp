// Acceptance checks across the shader toolchain, the pipeline-state disk
// cache and the device's unordered-access tables: cases the unit tests of
// each piece leave open because they need the pieces together.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/zel/dx/dx_shader_compiler.hpp"
#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/dx/tests/pipeline_test_fixture.hpp"
#include "engine/zel/dx/tests/shader_compiler_fixture.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
namespace fixtures = zel::graphics::dx::testing;

std::vector<char> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- compiled-shader cache -------------------------------------------------

// Offset of the first byte of the "DXIL" part's contents in a container, or
// npos. The container is a header of four words (the last a digest), then
// per part its kind, its size and its bytes padded to four.
std::size_t code_part_offset(const std::string& container) {
    std::size_t at = 16;
    while (at + 8 <= container.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, container.data() + at + 4, 4);
        if (container.compare(at, 4, "DXIL") == 0) return at + 8;
        at += 8 + (size + 3u) / 4u * 4u;
    }
    return std::string::npos;
}

// A cache file that is still a well-formed container but whose code part is
// not code any more (a damaged sector, another tool's file) must not become
// a pipeline's shader: it is compiled again and the file rewritten.
TEST(shader_cache_acceptance, a_container_whose_code_is_damaged_is_compiled_again) {
    zel::testing::temp_folder root;
    using fixtures::compiler_options;
    using fixtures::make_compiler;
    const auto compile = [](const dx_shader_compiler& compiler) {
        return compiler.compile_shader(fixtures::plain_pixel_shader, "main", shader_type::pixel, "damaged_code",
                                       compilation_warning_mode::warnings_are_errors,
                                       compilation_profile_mode::device_shader_model);
    };
    const auto writer = make_compiler(compiler_options().cache(root.path().string()));
    const shader_bytecode good = compile(*writer);
    const std::string bytes(good.code.begin(), good.code.end());
    const std::size_t code = code_part_offset(bytes);
    ASSERT_NE(code, std::string::npos);

    std::string damaged = bytes;
    for (std::size_t i = 0; i < 4; ++i) damaged[code + i] = static_cast<char>(~damaged[code + i]);
    fixtures::write_file(good.name + ".blob", damaged);

    const auto reader = make_compiler(compiler_options().cache(root.path().string()));
    const shader_bytecode served = compile(*reader);
    EXPECT_EQ(reader->library_compile_count(), 1) << "a damaged code part was served from the cache";
    EXPECT_EQ(served.code, good.code);
    EXPECT_EQ(fixtures::read_file(good.name + ".blob"), bytes);
}

// --- pipeline-state disk cache ------------------------------------------------


// A blob that is a real pipeline blob, but of the description an earlier
// run had under the same name (the state changed between runs), is stale:
// the driver refuses it, the state is built anew and the file replaced, so
// the following runs load from the cache again instead of compiling forever.
TEST(pipeline_cache_acceptance, a_blob_of_an_earlier_description_is_replaced_and_then_reused) {
    zel::testing::temp_folder root;
    const std::filesystem::path file = root.path() / "pso_cache/passes/stale.blob";
    struct run {
        const char* what;
        std::uint32_t sample_mask;
        std::uint64_t from_blob;
        std::uint64_t rejected;
    };
    const run runs[] = {
        {"first run writes", 1, 0, 0},
        {"changed description", 3, 0, 1},
        {"next run reuses the new blob", 3, 1, 0},
    };
    std::vector<std::vector<char>> written;
    for (const run& r : runs) {
        SCOPED_TRACE(r.what);
        platform::d3d12::reset_pipeline_statistics();
        {
            fixtures::pipeline_device d({.pso_cache = true}, root.path());
            auto program = d.graphics_program("stale_blob");
            graphics_pipeline_state_desc desc = fixtures::triangle_desc(*program, "passes/stale");
            desc.sample_mask = r.sample_mask;
            pipeline_state state(*d.device, desc);
            EXPECT_FALSE(d.device->wait_for_deferred_creation());
            EXPECT_NE(state.native(), nullptr);
        }
        const auto stats = platform::d3d12::pipeline_statistics();
        EXPECT_EQ(stats.graphics_created, 1u);
        EXPECT_EQ(stats.created_from_cached_blob, r.from_blob);
        EXPECT_EQ(stats.rejected_cached_blobs, r.rejected);
        ASSERT_TRUE(std::filesystem::exists(file));
        written.push_back(file_bytes(file));
    }
    EXPECT_NE(written[1], written[0]) << "the stale blob was kept";
    EXPECT_EQ(written[2], written[1]);
}

// --- unordered-access tables through the device -------------------------------

std::optional<platform::d3d12::descriptor_record> slot_at(std::uint64_t base, std::uint64_t increment,
                                                          std::int32_t index) {
    return fixtures::descriptor_slot(base + static_cast<std::uint64_t>(index) * increment);
}

// The device's table operations write every entry on every GPU node, in the
// shader-visible range and in the CPU-only range alike; rewriting one entry
// reaches every node too.
TEST(unordered_table_acceptance, device_tables_hold_every_view_kind_on_every_node) {
    fixtures::device_fixture f(2);
    dx_device& device = *f.device;
    const texture_desc plain(DXGI_FORMAT_R32_UINT, texture_desc::unordered_access, 4, 4, 0, 2, 1);
    const texture_desc array(DXGI_FORMAT_R32_UINT, texture_desc::unordered_access, 4, 4, 0, 1, 4);
    const texture_desc volume(DXGI_FORMAT_R32_UINT, texture_desc::unordered_access, 4, 4, 4, 1, 1);
    native_texture textures[3] = {
        device.create_texture(-1, 0, 1, plain, 0, resource_clear_value{}, nullptr),
        device.create_texture(-1, 0, 1, array, 0, resource_clear_value{}, nullptr),
        device.create_texture(-1, 0, 1, volume, 0, resource_clear_value{}, nullptr),
    };
    native_buffer buffer = device.create_buffer(1, buffer_desc{256, buffer_desc::unordered_access}, 0, nullptr);
    native_buffer counter = device.create_buffer(1, buffer_desc{4, buffer_desc::unordered_access}, 0, nullptr);

    const native_resource resources[4] = {textures[0], textures[1], textures[2], buffer};
    const native_resource counters[4] = {counter, counter, counter, counter};
    const unordered_view_desc views[4] = {
        {DXGI_FORMAT_R32_UINT, view_texture_2d, 1},
        {DXGI_FORMAT_R32_UINT, view_texture_2d_array, 0, 0, 0, 1, 3},
        {DXGI_FORMAT_R32_UINT, view_texture_3d, 0, 0, 0, 2, 2},
        {DXGI_FORMAT_R32_UINT, 1, 0, 4, 0, 8, 48},  // kind 1: a structured buffer
    };
    native_unordered_table table = device.create_unordered_target_table(4, resources, counters, views);
    const auto increment = static_cast<std::uint64_t>(table.table.increment);

    for (std::size_t node = 0; node < 2; ++node) {
        for (std::uint64_t base : {table.table.cpu_handles.afr_data(node), table.staging_cpu_handles.afr_data(node)}) {
            SCOPED_TRACE("node " + std::to_string(node));
            for (std::int32_t e = 0; e < 4; ++e) {
                const auto written = slot_at(base, increment, e);
                ASSERT_TRUE(written) << e;
                EXPECT_EQ(written->kind, platform::d3d12::descriptor_record::unordered_access);
                EXPECT_EQ(written->resource, native_ptr<ID3D12Resource>(resources[e].afr_data(node))) << e;
                EXPECT_EQ(written->counter, native_ptr<ID3D12Resource>(counter.afr_data(node))) << e;
            }
            const auto flat = slot_at(base, increment, 0)->uav;
            EXPECT_EQ(flat.ViewDimension, D3D12_UAV_DIMENSION_TEXTURE2D);
            EXPECT_EQ(flat.Texture2D.MipSlice, 1u);
            const auto slices = slot_at(base, increment, 1)->uav;
            EXPECT_EQ(slices.ViewDimension, D3D12_UAV_DIMENSION_TEXTURE2DARRAY);
            EXPECT_EQ(slices.Texture2DArray.FirstArraySlice, 1u);
            EXPECT_EQ(slices.Texture2DArray.ArraySize, 3u);
            const auto depth = slot_at(base, increment, 2)->uav;
            EXPECT_EQ(depth.ViewDimension, D3D12_UAV_DIMENSION_TEXTURE3D);
            EXPECT_EQ(depth.Texture3D.FirstWSlice, 2u);
            EXPECT_EQ(depth.Texture3D.WSize, 2u);
            const auto elements = slot_at(base, increment, 3)->uav;
            EXPECT_EQ(elements.ViewDimension, D3D12_UAV_DIMENSION_BUFFER);
            EXPECT_EQ(elements.Buffer.FirstElement, 8u);
            EXPECT_EQ(elements.Buffer.NumElements, 48u);
            EXPECT_EQ(elements.Buffer.StructureByteStride, 4u);
        }
    }

    // One entry rewritten: the buffer's slot now views the first texture,
    // without a counter, on both nodes and in both ranges.
    device.write_unordered_target_table_entry(table, 3, textures[0], nullptr, views[0]);
    for (std::size_t node = 0; node < 2; ++node) {
        for (std::uint64_t base : {table.table.cpu_handles.afr_data(node), table.staging_cpu_handles.afr_data(node)}) {
            SCOPED_TRACE("rewritten, node " + std::to_string(node));
            const auto rewritten = slot_at(base, increment, 3);
            ASSERT_TRUE(rewritten);
            EXPECT_EQ(rewritten->resource, native_ptr<ID3D12Resource>(textures[0].afr_data(node)));
            EXPECT_EQ(rewritten->counter, nullptr);
            EXPECT_EQ(rewritten->uav.ViewDimension, D3D12_UAV_DIMENSION_TEXTURE2D);
            EXPECT_EQ(slot_at(base, increment, 2)->resource, native_ptr<ID3D12Resource>(textures[2].afr_data(node)));
        }
    }

    device.destroy_unordered_target_table(table);
    device.destroy_buffer(counter);
    device.destroy_buffer(buffer);
    for (native_texture& t : textures) device.destroy_texture(t);
}

}  // namespace
