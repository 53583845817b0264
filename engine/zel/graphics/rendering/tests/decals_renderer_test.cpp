#include "engine/zel/graphics/rendering/decals_renderer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/rendering/tests/decal_fixtures.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::rendering;
using namespace zel::graphics::rendering::testing;
using zel::graphics::dx::testing::device_fixture;

constexpr std::size_t record = sizeof(decal_constants);

class DecalsOnTheDevice : public ::testing::Test {
protected:
    std::shared_ptr<texture> make_texture() {
        return std::make_shared<texture>(*f.device, 1, texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM,
                                                                    texture_desc::shader_resource, 8, 8, 0, 1, 1),
                                         D3D12_RESOURCE_STATE_COMMON, resource_clear_value{}, -1, 0);
    }

    // Decals of one item, the i-th with its own normal map and the shared
    // diffuse, opacity and luminance maps.
    std::vector<std::shared_ptr<decal>> make_decals(std::size_t n, std::uint32_t frames_in_flight = 2) {
        std::vector<std::shared_ptr<decal>> out;
        for (std::size_t i = 0; i < n; ++i) {
            decal_parameters p(symbols);
            normals.push_back(make_texture());
            p.set_maps(diffuse, normals.back(), opacity, luminance);
            p.set("cutoff_distance", 1.0f + static_cast<float>(i));
            out.push_back(make_decal(symbols, p, square(), uvs({{{0, 0}}, {{0, 1}}, {{1, 1}}, {{1, 0}}}),
                                     frames_in_flight, "decal" + std::to_string(i)));
        }
        return out;
    }

    // The data buffer of each node, read by mapping it.
    std::vector<std::vector<std::uint8_t>> read(const decals_renderer& r) {
        const buffer& b = *r.data_buffer();
        const auto size = static_cast<std::size_t>(b.size());
        const mapped_subresource m = f.device->map(b.native(), 0, map_every_node, 1, 0, 0, b.size());
        std::vector<std::vector<std::uint8_t>> out;
        for (void* node : m.data) {
            const auto* bytes = static_cast<const std::uint8_t*>(node);
            out.emplace_back(bytes, bytes + size);
        }
        f.device->unmap(b.native(), 0, map_every_node);
        return out;
    }

    void scribble(const decals_renderer& r) {
        const buffer& b = *r.data_buffer();
        const mapped_subresource m = f.device->map(b.native(), 0, map_every_node, map_write, 0, 0, b.size());
        for (void* node : m.data) std::memset(node, 0xAB, static_cast<std::size_t>(b.size()));
        f.device->unmap(b.native(), 0, map_every_node);
    }

    static bool holds_record(const std::vector<std::uint8_t>& bytes, std::size_t offset, const decal& d) {
        return offset + record <= bytes.size() && std::memcmp(bytes.data() + offset, &d.gpu_record(), record) == 0;
    }

    device_fixture f{2};
    zel::symbol_table symbols;
    std::shared_ptr<texture> diffuse = make_texture(), opacity = make_texture(), luminance = make_texture();
    std::vector<std::shared_ptr<texture>> normals;
};

TEST_F(DecalsOnTheDevice, SharedTexturesGetOneIndexAndTheIndexTableIsWrittenOnEveryNode) {
    decals_renderer renderer(*f.device, 2, make_decals(3));
    renderer.gather_decals();

    EXPECT_EQ(renderer.texture_table(0).size(), 1u) << "one diffuse texture for three decals";
    EXPECT_EQ(renderer.texture_table(1).size(), 3u);
    EXPECT_EQ(renderer.index_table_size(), 160u);
    EXPECT_EQ(renderer.frame_block_size(), 480u);
    EXPECT_EQ(renderer.data_buffer()->size(), 2 * 480 + 160);
    for (const auto& bytes : read(renderer)) {
        for (std::uint32_t id = 0; id < 3; ++id) {
            std::uint32_t indices[4];
            std::memcpy(indices, bytes.data() + 16 * id, sizeof indices);
            EXPECT_EQ(indices[0], 0u);
            EXPECT_EQ(indices[1], id);
            EXPECT_EQ(indices[2], 0u);
            EXPECT_EQ(indices[3], 0u);
        }
    }

    // Per frame: the index table, that frame's records, then 1 + 3 + 1 + 1
    // texture views.
    ASSERT_EQ(renderer.resource_tables().size(), 2u);
    for (std::uint32_t frame = 0; frame < 2; ++frame) {
        const resource_table& table = *renderer.resource_tables()[frame];
        EXPECT_EQ(table.count(), 8);
        const auto records = platform::d3d12::descriptor_at({static_cast<SIZE_T>(table.native().cpu_handle(0, 1))});
        ASSERT_TRUE(records && records->has_desc);
        EXPECT_EQ(records->srv.Buffer.FirstElement, (frame * 480u + 160u) / 160u);
        EXPECT_EQ(records->srv.Buffer.NumElements, 3u);
        EXPECT_EQ(records->srv.Buffer.StructureByteStride, 160u);
        const auto indices = platform::d3d12::descriptor_at({static_cast<SIZE_T>(table.native().cpu_handle(1, 0))});
        ASSERT_TRUE(indices && indices->has_desc);
        EXPECT_EQ(indices->srv.Buffer.NumElements, 40u);
        EXPECT_EQ(indices->srv.Buffer.StructureByteStride, 4u);
    }
}

TEST_F(DecalsOnTheDevice, UploadsWriteEachRecordIntoTheCurrentFramesBlock) {
    auto decals = make_decals(3);
    const auto owner = make_decal_item(decals);
    decals_renderer renderer(*f.device, 2, decals);
    renderer.gather_decals();
    for (std::uint32_t frame : {0u, 1u}) {
        renderer.set_frame_index(frame);
        for (const auto& d : decals) d->update(static_cast<float>(frame));
        renderer.upload_decals();
        for (const auto& bytes : read(renderer))
            for (const auto& d : decals)
                EXPECT_TRUE(holds_record(bytes, frame * 160 * 3 + 160 + 160 * d->id(), *d))
                    << "frame " << frame << " decal " << d->id();
    }
    EXPECT_FLOAT_EQ(decals[2]->gpu_record().cutoff_distance, 3.0f);
}

TEST_F(DecalsOnTheDevice, ADecalNeverUpdatedIsCopiedByItsFirstTwoUploads) {
    auto decals = make_decals(1);
    decals_renderer renderer(*f.device, 2, decals);
    renderer.gather_decals();
    scribble(renderer);
    renderer.set_frame_index(0);
    renderer.upload_decals();
    renderer.set_frame_index(1);
    renderer.upload_decals();
    for (const auto& bytes : read(renderer)) {
        EXPECT_TRUE(holds_record(bytes, 160, *decals[0]));
        EXPECT_TRUE(holds_record(bytes, 160 + 160, *decals[0]));
    }
    // Nothing stale any more: the third upload copies nothing.
    scribble(renderer);
    renderer.set_frame_index(0);
    renderer.upload_decals();
    for (const auto& bytes : read(renderer)) EXPECT_EQ(bytes[160], 0xAB);
}

TEST_F(DecalsOnTheDevice, ALaterScenesDecalsAreNumberedFromZeroAndStayInsideItsBuffer) {
    decals_renderer first(*f.device, 2, make_decals(3));
    first.gather_decals();
    auto later = make_decals(2);
    const auto owner = make_decal_item(later);
    decals_renderer second(*f.device, 2, later);
    second.gather_decals();
    EXPECT_EQ(later[0]->id(), 0u);
    EXPECT_EQ(later[1]->id(), 1u);
    EXPECT_EQ(second.data_buffer()->size(), 2 * 320 + 160);
    second.set_frame_index(1);
    second.upload_decals();
    for (const auto& bytes : read(second)) EXPECT_TRUE(holds_record(bytes, 320 + 160 + 160, *later[1]));
}

TEST_F(DecalsOnTheDevice, ASceneWithoutDecalsMakesNothing) {
    decals_renderer renderer(*f.device, 2, {});
    renderer.gather_decals();
    renderer.upload_decals();
    EXPECT_EQ(renderer.data_buffer(), nullptr);
    EXPECT_TRUE(renderer.resource_tables().empty());
}

}  // namespace
