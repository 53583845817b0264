// The diffuse particle buffers on the Direct3D 12 stand-in: the starting
// contents read back from the device, the chains' shapes and names and the
// states the buffers start in.
#include "engine/zel/graphics/physics/sph/diffuse_fluid_buffers.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/physics/sph/diffuse_fluid_constants.hpp"

namespace zel::graphics::physics::sph {
namespace {

using dx::native_ptr;

ID3D12Resource* native_of(const buffer& b) { return native_ptr<ID3D12Resource>(b.native().afr_data(0)); }

template <class T>
T read(const buffer& b, std::size_t byte) {
    T value;
    std::memcpy(&value, platform::d3d12::resource_bytes(native_of(b)) + byte, sizeof value);
    return value;
}

class DiffuseFluidBuffers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fixture = new dx::testing::device_fixture(1);
        buffers = new diffuse_fluid_buffers(*fixture->device, diffuse_fluid_capacity);
    }
    static void TearDownTestSuite() {
        delete buffers;
        delete fixture;
    }
    static dx::testing::device_fixture* fixture;
    static diffuse_fluid_buffers* buffers;
};
dx::testing::device_fixture* DiffuseFluidBuffers::fixture = nullptr;
diffuse_fluid_buffers* DiffuseFluidBuffers::buffers = nullptr;

TEST_F(DiffuseFluidBuffers, PositionsStartParkedInTheChainAndTheResetCopy) {
    buffer& chain = buffers->positions().buffer_at(0, 0);
    EXPECT_EQ(chain.desc().size, 262144 * 16);
    for (const std::size_t i : {std::size_t{0}, std::size_t{7}, std::size_t{262143}}) {
        SCOPED_TRACE(i);
        const auto expected = std::array<float, 4>{40000.0f, 0.01f * float(i), 0.0f, 0.0f};
        EXPECT_EQ(read<std::remove_const_t<decltype(expected)>>(chain, 16 * i), expected);
        EXPECT_EQ(read<std::remove_const_t<decltype(expected)>>(buffers->initial_positions(), 16 * i), expected);
    }
}

TEST_F(DiffuseFluidBuffers, CountersAndTheirResetCopyHoldTwoDrawGroups) {
    const std::array<std::uint32_t, 8> expected{4, 0, 1, 0, 4, 0, 1, 0};
    EXPECT_EQ(read<std::remove_const_t<decltype(expected)>>(buffers->counters(), 0), expected);
    EXPECT_EQ(read<std::remove_const_t<decltype(expected)>>(buffers->counter_reset(), 0), expected);
    EXPECT_EQ(buffers->counter_readback().memory(), 3);
    EXPECT_EQ(buffers->counters().desc().usage_flags, 5u);
    EXPECT_EQ(buffers->indirect_arguments().desc().size, 32);
}

TEST_F(DiffuseFluidBuffers, TheChainsHaveTheirShapes) {
    EXPECT_EQ(buffers->positions().slot_count(), 1);
    EXPECT_EQ(buffers->velocities().slot_count(), 2);
    EXPECT_EQ(buffers->parent_indices(0).slot_count(), 2);
    EXPECT_EQ(buffers->parent_indices(1).slot_count(), 2);
    EXPECT_FALSE(buffers->parent_indices(1).empty());
    EXPECT_EQ(buffers->current_parent_chain(), 0);
}

}  // namespace
}  // namespace zel::graphics::physics::sph
