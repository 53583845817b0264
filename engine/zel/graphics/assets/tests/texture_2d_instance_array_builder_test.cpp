#include "engine/zel/graphics/assets/texture_2d_instance_array_builder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_command_queue.hpp"
#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::assets;
using zel::graphics::dx::native_ptr;
using zel::graphics::dx::testing::device_fixture;

constexpr resource_state shader_resource_state = 0xC0;

class TextureInstanceArrays : public ::testing::Test {
protected:
    explicit TextureInstanceArrays(std::uint32_t nodes = 1) : fixture(nodes), builder(*fixture.device) {}

    // A 4x4 RGBA texture whose texels all hold `value`.
    std::shared_ptr<texture> make(std::uint32_t value, DXGI_FORMAT format = DXGI_FORMAT_R8G8B8A8_UNORM,
                                  std::int32_t width = 4, std::int32_t mips = 1, std::int32_t array_size = 1) {
        std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * 4 * 2, value);
        std::vector<subresource_data> data(static_cast<std::size_t>(mips * array_size),
                                           subresource_data{texels.data(), width * 4, width * 16});
        return std::make_shared<texture>(
            *fixture.device, 4u, texture_desc(format, texture_desc::shader_resource, width, 4, 0, mips, array_size),
            shader_resource_state, data.data());
    }

    // The texels of one slice (mip 0) of a texture, read on `node`.
    std::vector<std::uint32_t> slice(const texture& t, std::uint32_t index, std::size_t node = 0) {
        ID3D12Resource* resource = native_ptr<ID3D12Resource>(t.native().afr_data(node));
        const D3D12_RESOURCE_DESC desc = resource->GetDesc();
        // Footprints are laid out from the first subresource on.
        const UINT count = desc.MipLevels * desc.DepthOrArraySize;
        std::vector<D3D12_PLACED_SUBRESOURCE_FOOTPRINT> layouts(count);
        std::vector<UINT> row_counts(count);
        std::vector<UINT64> row_sizes(count);
        fixture.device->native()->GetCopyableFootprints(&desc, 0, count, 0, layouts.data(), row_counts.data(),
                                                        row_sizes.data(), nullptr);
        const UINT subresource = index * desc.MipLevels;
        const D3D12_PLACED_SUBRESOURCE_FOOTPRINT layout = layouts[subresource];
        const UINT rows = row_counts[subresource];
        const UINT64 row_size = row_sizes[subresource];
        std::vector<std::uint32_t> out;
        const std::byte* bytes = platform::d3d12::resource_bytes(resource);
        for (UINT row = 0; row < rows; ++row) {
            std::vector<std::uint32_t> line(row_size / 4);
            std::memcpy(line.data(), bytes + layout.Offset + UINT64{row} * layout.Footprint.RowPitch, row_size);
            out.insert(out.end(), line.begin(), line.end());
        }
        return out;
    }

    device_fixture fixture;
    texture_2d_instance_array_builder builder;
};

TEST_F(TextureInstanceArrays, AnEmptyBuildGivesOneOpaqueWhiteTexel) {
    const auto placeholder = builder.build();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->description().width, 1);
    EXPECT_EQ(placeholder->description().height, 1);
    EXPECT_EQ(placeholder->description().format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(slice(*placeholder, 0), std::vector<std::uint32_t>{0xFFFFFFFFu});
    EXPECT_EQ(builder.size(), 0u);
}

TEST_F(TextureInstanceArrays, OneTextureGivesTwoSlicesTheSecondBlank) {
    const auto only = make(0x11223344u);
    EXPECT_EQ(builder.add_and_evaluate_index(only), 0);
    const auto array = builder.build();
    EXPECT_EQ(array->description().array_size, 2);
    EXPECT_EQ(slice(*array, 0), std::vector<std::uint32_t>(16, 0x11223344u));
    EXPECT_EQ(slice(*array, 1), std::vector<std::uint32_t>(16, 0u));
    // The source is back in its shader-resource state.
    EXPECT_EQ(platform::d3d12::tracked_state(native_ptr<ID3D12Resource>(only->native().afr_data(0))),
              shader_resource_state);
    EXPECT_EQ(platform::d3d12::barrier_mismatch_count(), 0u);
}

TEST_F(TextureInstanceArrays, IndicesFollowRegistrationOrderAndRepeatsKeepTheirIndex) {
    const auto a = make(0xA), b = make(0xB), c = make(0xC);
    EXPECT_EQ(builder.add_and_evaluate_index(a), 0);
    EXPECT_EQ(builder.add_and_evaluate_index(b), 1);
    EXPECT_EQ(builder.add_and_evaluate_index(c), 2);
    EXPECT_EQ(builder.add_and_evaluate_index(a), 0);
    EXPECT_EQ(builder.size(), 3u);
    // A different array size is accepted.
    const auto d = make(0xD, DXGI_FORMAT_R8G8B8A8_UNORM, 4, 1, 2);
    EXPECT_EQ(builder.add_and_evaluate_index(d), 3);

    const auto array = builder.build();
    EXPECT_EQ(array->description().array_size, 4);
    for (std::uint32_t s = 0; s < 4; ++s) EXPECT_EQ(slice(*array, s), std::vector<std::uint32_t>(16, 0xA + s)) << s;

    // The builder starts over.
    EXPECT_EQ(builder.size(), 0u);
    EXPECT_EQ(builder.add_and_evaluate_index(c), 0);
}

TEST_F(TextureInstanceArrays, IncompatibleTexturesAreRefusedAndNothingIsRegistered) {
    builder.add_and_evaluate_index(make(1));
    const struct {
        std::shared_ptr<texture> candidate;
        const char* expression;
    } rows[] = {
        {make(2, DXGI_FORMAT_R8G8B8A8_UNORM, 8), "desc.width == reference_desc.width"},
        {make(2, DXGI_FORMAT_R8G8B8A8_UNORM, 4, 2), "desc.mip_levels == reference_desc.mip_levels"},
        {make(2, DXGI_FORMAT_B8G8R8A8_UNORM), "desc.format == reference_desc.format"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.expression);
        try {
            builder.add_and_evaluate_index(r.candidate);
            ADD_FAILURE() << "registered";
        } catch (const graphics_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("Textures not compatible for instanced drawing."), std::string::npos) << what;
            EXPECT_NE(what.find(std::string("Expression: ") + r.expression), std::string::npos) << what;
            EXPECT_NE(what.find("File: engine/zel/graphics/assets/texture_2d_instance_array_builder"),
                      std::string::npos);
        }
        EXPECT_EQ(builder.size(), 1u);
    }
}

class TextureInstanceArraysOnTwoNodes : public TextureInstanceArrays {
protected:
    TextureInstanceArraysOnTwoNodes() : TextureInstanceArrays(2) {}
};

TEST_F(TextureInstanceArraysOnTwoNodes, EachNodeCopiesExecutesAndWaitsForItsOwnQueue) {
    builder.add_and_evaluate_index(make(5));
    builder.add_and_evaluate_index(make(6));
    const auto executed = platform::d3d12::statistics().executed_lists;
    std::vector<std::string> trace;
    std::shared_ptr<texture> array;
    {
        platform::d3d12::scoped_call_trace tracing;
        platform::d3d12::scoped_delayed_execution delayed;
        auto& queue = static_cast<dx::dx_command_queue&>(fixture.device->main_command_queue());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto building = std::async(std::launch::async, [this] { return builder.build(); });
        // Whatever fails below, the build is let finish before the future
        // is destroyed, so a failure cannot hang the test.
        struct drain {
            std::future<std::shared_ptr<texture>>& pending;
            ~drain() {
                for (int i = 0; i < 20000 && pending.valid() &&
                                pending.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready;
                     ++i)
                    platform::d3d12::run_all_queued_work();
            }
        } drain_on_exit{building};
        for (std::int32_t node = 0; node < 2; ++node) {
            SCOPED_TRACE(node);
            // The node's copies are queued and the build waits for them.
            while (platform::d3d12::queued_work(queue.native(node)) == 0) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "nothing was queued";
                std::this_thread::yield();
            }
            EXPECT_EQ(building.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
            platform::d3d12::run_queued_work(queue.native(node));
        }
        while (building.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            platform::d3d12::run_all_queued_work();
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the build never finished";
        }
        array = building.get();
        trace = platform::d3d12::call_trace();
    }
    EXPECT_EQ(platform::d3d12::statistics().executed_lists - executed, 2u);
    // One submission per node, each on that node's queue.
    std::vector<std::string> executes;
    for (const std::string& line : trace)
        if (line.rfind("ID3D12CommandQueue::ExecuteCommandLists", 0) == 0) executes.push_back(line);
    ASSERT_EQ(executes.size(), 2u);
    EXPECT_NE(executes[0].find("main1"), std::string::npos) << executes[0];
    EXPECT_NE(executes[1].find("main2"), std::string::npos) << executes[1];
    for (std::size_t node = 0; node < 2; ++node) {
        EXPECT_EQ(slice(*array, 0, node), std::vector<std::uint32_t>(16, 5u)) << node;
        EXPECT_EQ(slice(*array, 1, node), std::vector<std::uint32_t>(16, 6u)) << node;
    }
}

}  // namespace
