#include "engine/zel/graphics/rendering/item_geometry_model.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/zel/graphics/rendering/spatial_geometry.hpp"
#include "engine/zel/graphics/rendering/tests/stub_geometry.hpp"

namespace {

using namespace zel::graphics::rendering;
using zel::graphics::rendering::testing::stub_geometry;

class counted_instance final : public spatial_geometry {};

// A geometry whose instances are counted and that reports fixed counts.
class instancing_geometry final : public geometry {
public:
    explicit instancing_geometry(bool skinned) : skinned_(skinned) {}
    std::unique_ptr<spatial_geometry> create_spatial_geometry(const spatial_geometry_creation& c) override {
        last_item = c.item;
        return std::make_unique<counted_instance>();
    }
    bool is_skinned() const override { return skinned_; }
    std::uint32_t vertex_count() const override { return 30; }
    std::uint32_t index_count() const override { return 90; }

    void update(const view&, float) override {}
    void write_tessellation_constants(zel::graphics::constant_buffer&) override {}
    void write_input_constants(zel::graphics::constant_buffer&) override {}
    void set_deformers(std::shared_ptr<deformer_collection>) override {}
    const std::shared_ptr<deformer_collection>& deformers() const override { return stub_.deformers(); }
    void unnamed_hook() override {}
    geometry_bounds bounds() const override { return {}; }
    const std::shared_ptr<zel::graphics::rendering::tessellation_inputs>& tessellation_inputs() const override {
        return stub_.tessellation_inputs();
    }
    const std::shared_ptr<zel::graphics::rendering::material>& material() const override { return stub_.material(); }
    const std::shared_ptr<material_shader_inputs>& material_inputs() const override { return stub_.material_inputs(); }
    const resource_slot_lists& resource_slots() const override { return stub_.resource_slots(); }
    const std::shared_ptr<zel::graphics::transformation_buffers>& transformation_buffers() const override {
        return stub_.transformation_buffers();
    }
    bool is_shadow_casting() const override { return false; }
    bool is_shadow_proxy() const override { return false; }
    bool takes_part_in_ray_tracing() const override { return true; }
    const std::shared_ptr<geometry_info>& info() const override { return stub_.info(); }
    std::uint32_t name_hash() const override { return 0; }
    void set_layer(std::int32_t) override {}
    std::int32_t layer() const override { return 15; }
    void set_acceleration_addresses(const acceleration_address_record&) override {}
    acceleration_address_record acceleration_addresses() const override { return {}; }
    void set_tag(std::int32_t) override {}
    std::int32_t tag() const override { return 0; }
    bool has_tag() const override { return false; }
    void set_attachment(std::shared_ptr<void>) override {}
    const std::shared_ptr<void>& attachment() const override { return stub_.attachment(); }
    zel::symbol name() const override { return {}; }

    item* last_item = nullptr;

private:
    bool skinned_;
    stub_geometry stub_;
};

class recording_blas final : public blas_receiver {
public:
    void add_blas(const blas_creation_descriptor& d) override { descriptors.push_back(d); }
    std::vector<blas_creation_descriptor> descriptors;
};

TEST(ItemGeometryModel, OneInstancePerGeometryAndAnUpdatableStructurePerSkinnedOne) {
    auto still = std::make_shared<instancing_geometry>(false);
    auto skinned = std::make_shared<instancing_geometry>(true);
    recording_blas blas;
    const item_geometry_model model({still, skinned}, {}, &blas);
    std::vector<std::shared_ptr<spatial_geometry>> out;
    auto* context = reinterpret_cast<item*>(0x10);
    model.instantiate(out, nullptr, context, {});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(still->last_item, context);
    ASSERT_EQ(blas.descriptors.size(), 1u);
    const blas_creation_descriptor& d = blas.descriptors[0];
    EXPECT_TRUE(d.allow_update);
    EXPECT_EQ(d.triangles.index_format, 57);
    EXPECT_EQ(d.triangles.vertex_format, 6);
    EXPECT_EQ(d.triangles.vertex_stride, 12u);
    EXPECT_EQ(d.triangles.index_count, 90u);
    EXPECT_EQ(d.triangles.vertex_count, 30u);
    ASSERT_EQ(d.geometries.size(), 1u);
    EXPECT_EQ(std::get<0>(d.geometries[0]), out[1]);
}

}  // namespace
