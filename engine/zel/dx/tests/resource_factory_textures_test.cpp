// Textures through the resource factory: DDS and other image files become
// committed or heap-placed textures, and save back to files that reload to
// the same pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <algorithm>
#include <string>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/native_utility.hpp"
#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/dx/tests/pipeline_test_fixture.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/graphics/device_memory_statistics.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class factory_textures : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::uint8_t i = 0; i < 64; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 4 + 1));
        std::ofstream(folder / "source.dds", std::ios::binary)
            << rgba_dds_bytes(std::string(pixels.begin(), pixels.end()));
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }

    zel::testing::temp_folder folder;
    std::vector<std::uint8_t> pixels;
    pipeline_device d{{}};
};

TEST_F(factory_textures, dds_and_png_round_trip_through_committed_and_placed_textures) {
    resource_factory& factory = d.device->resource_factory();
    auto committed = factory.load_texture(at("source.dds"), 0, false);
    EXPECT_EQ(committed->description().width, 4);
    factory.save_texture(*committed, 192, image_file_png, at("saved.png"));

    auto placed = factory.load_texture(at("saved.png"), 0, true);
    EXPECT_EQ(placed->heap_offset(), 0u);
    EXPECT_EQ(placed->description().width, 4);
    factory.save_texture(*placed, 192, image_file_dds, at("again.dds"));

    const std::vector<std::uint8_t> saved = read_file(folder / "again.dds");
    ASSERT_GE(saved.size(), pixels.size());
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), saved.end() - static_cast<std::ptrdiff_t>(pixels.size())));
}

TEST_F(factory_textures, only_the_exact_dds_extension_picks_the_dds_loader) {
    std::filesystem::copy_file(folder / "source.dds", folder / "upper.DDS");
    resource_factory& factory = d.device->resource_factory();
    EXPECT_NO_THROW(factory.load_texture(at("source.dds"), 0, false));
    // The imaging component does not read DDS files.
    EXPECT_ANY_THROW(factory.load_texture(at("upper.DDS"), 0, false));
    EXPECT_THROW(factory.load_texture(at("missing.png"), 0, false), zel::exceptions::contextual_exception);
}

// The heap a texture loaded with its own heap gets: counted as a heap in
// resource memory, and made even on a device that otherwise places
// resources virtually.
zel::graphics::tools::device_memory_statistics::group own_heaps(dx_device& device) {
    return device.memory_statistics().group_of(zel::graphics::tools::heap_resource, zel::graphics::tools::stat_heap, 4);
}

std::size_t traced(const std::string& call) {
    const auto& trace = platform::d3d12::call_trace();
    return static_cast<std::size_t>(
        std::count_if(trace.begin(), trace.end(), [&](const std::string& line) { return line.rfind(call, 0) == 0; }));
}

TEST_F(factory_textures, own_heap_textures_sit_at_the_start_of_a_heap_of_the_drivers_size) {
    {
        // Made once here; the loads below run on a device without explicit
        // heaps, where only a heap made "always" is a real one.
        auto source = d.device->resource_factory().load_texture(at("source.dds"), 0, false);
        d.device->resource_factory().save_texture(*source, 192, image_file_png, at("source.png"));
    }
    device_fixture f(1, false);
    resource_factory& factory = f.device->resource_factory();
    for (const char* name : {"source.dds", "source.png"}) {
        SCOPED_TRACE(name);
        const auto before = own_heaps(*f.device);
        platform::d3d12::scoped_call_trace trace;
        auto texture = factory.load_texture(at(name), 0, true);
        const D3D12_RESOURCE_DESC native = native_texture_desc(texture->description());
        const UINT64 size = f.device->native()->GetResourceAllocationInfo(f.device->all_nodes_mask(), 1, &native).SizeInBytes;
        EXPECT_EQ(texture->heap_offset(), 0u);
        EXPECT_EQ(traced("ID3D12Device::CreateHeap(type 1, " + std::to_string(size) + " bytes"), 1u);
        EXPECT_EQ(traced("ID3D12Device::CreatePlacedResource(offset 0, "), 1u);
        EXPECT_EQ(traced("ID3D12Device::CreateCommittedResource"), 0u);
        EXPECT_EQ(own_heaps(*f.device).bytes, before.bytes + size);
        EXPECT_EQ(own_heaps(*f.device).count, before.count + 1);
        texture.reset();
        EXPECT_EQ(own_heaps(*f.device).bytes, before.bytes);
    }
}

TEST_F(factory_textures, a_failed_placement_gives_its_heap_back) {
    resource_factory& factory = d.device->resource_factory();
    const auto before = own_heaps(*d.device);
    {
        platform::scoped_faults faults;
        platform::inject_fault("ID3D12Device::CreatePlacedResource", E_OUTOFMEMORY);
        EXPECT_THROW(factory.load_texture(at("source.dds"), 0, true), function_error);
    }
    EXPECT_EQ(own_heaps(*d.device).bytes, before.bytes);
    EXPECT_EQ(own_heaps(*d.device).count, before.count);
    // Nothing was kept: the next load makes the texture anew.
    EXPECT_NE(factory.load_texture(at("source.dds"), 0, true), nullptr);
}

TEST_F(factory_textures, saving_reads_back_on_the_node_current_at_the_call) {
    device_fixture f(2);
    resource_factory& factory = f.device->resource_factory();
    auto texture = factory.load_texture(at("source.dds"), 0, false);
    for (std::int32_t node : {1, 0}) {
        SCOPED_TRACE(node);
        f.device->afr().current_node = node;
        platform::d3d12::scoped_call_trace trace;
        const std::string saved = at("node" + std::to_string(node) + ".dds");
        factory.save_texture(*texture, 192, image_file_dds, saved);
        EXPECT_GE(traced("ID3D12Device::CreateCommandList(node mask " + std::to_string(1 << node)), 1u);
        EXPECT_EQ(traced("ID3D12Device::CreateCommandList(node mask " + std::to_string(1 << (1 - node))), 0u);
        const std::vector<std::uint8_t> bytes = read_file(saved);
        ASSERT_GE(bytes.size(), pixels.size());
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bytes.end() - static_cast<std::ptrdiff_t>(pixels.size())));
    }
}

}  // namespace
