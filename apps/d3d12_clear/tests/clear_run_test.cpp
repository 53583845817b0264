#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "apps/d3d12_clear/clear_run.hpp"
#include "engine/zel/dxgi/dxgi_errors.hpp"
#include "engine/zel/dxgi/factory.hpp"
#include "engine/zel/globals.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace d3d12_clear {
namespace {

platform::machine_description with_nodes(std::uint32_t nodes) {
    platform::machine_description d;
    d.adapters[0].node_count = nodes;
    return d;
}

TEST(ClearRun, ClearsAndPresentsEveryFrameOnOneAndTwoNodes) {
    for (std::int32_t nodes : {1, 2}) {
        SCOPED_TRACE(nodes);
        platform::scoped_machine machine(with_nodes(static_cast<std::uint32_t>(nodes)));
        const auto invalid_before = platform::d3d12::statistics().invalid_submissions;
        clear_options options;
        options.frames = 5;
        options.nodes = nodes;
        options.width = 8;
        options.height = 4;
        options.colour = {1.0f, 0.5f, 0.0f, 1.0f};
        const clear_result result = run_clear(options);
        EXPECT_EQ(result.nodes, nodes);
        EXPECT_EQ(result.presented, 5u);
        EXPECT_EQ(result.skipped, 0u);
        ASSERT_EQ(result.last_image.size(), 8u * 4u * 4u);
        for (std::size_t i = 0; i < result.last_image.size(); i += 4) {
            ASSERT_EQ(result.last_image[i], 255);
            ASSERT_EQ(result.last_image[i + 1], 128);
            ASSERT_EQ(result.last_image[i + 2], 0);
            ASSERT_EQ(result.last_image[i + 3], 255);
        }
        // Every list went to the queue of the node it was recorded for.
        EXPECT_EQ(platform::d3d12::statistics().invalid_submissions, invalid_before);
        EXPECT_EQ(platform::d3d12::statistics().allocator_resets_in_use, 0u);
    }
}

TEST(ClearRun, SavesTheLastImageAsAPortablePixmap) {
    platform::scoped_machine machine(with_nodes(1));
    const auto path = std::filesystem::temp_directory_path() / "d3d12_clear_test.ppm";
    clear_options options;
    options.frames = 2;
    options.width = 2;
    options.height = 1;
    options.colour = {0.0f, 1.0f, 0.0f, 1.0f};
    options.image_path = path;
    run_clear(options);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string("P6\n2 1\n255\n") + std::string("\x00\xff\x00\x00\xff\x00", 6));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace d3d12_clear
