// The scene's shared material and geometry tables on the stand-in device:
// the records they write, read back from the device buffers, and the views
// of their resource tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/graphics/rendering/scene_material_table.hpp"
#include "engine/zel/graphics/rendering/tests/material_set_fixtures.hpp"

namespace zel::graphics::rendering {
namespace {

using testing::device_texture_loader;
using testing::resource_of;
using testing::slot_view;
using float3 = math::vector<float, 3>;

template <class T>
std::vector<T> read_back(const buffer* b) {
    EXPECT_NE(b, nullptr);
    if (!b) return {};
    const auto* bytes = platform::d3d12::resource_bytes(dx::native_ptr<ID3D12Resource>(b->native().afr_data(0)));
    std::vector<T> out(static_cast<std::size_t>(b->size()) / sizeof(T));
    std::memcpy(out.data(), bytes, out.size() * sizeof(T));
    return out;
}

class fake_geometry final : public instanced_geometry {
public:
    fake_geometry(const rendering::material& m, std::uint32_t light_map) : material_(&m), light_map_(light_map) {}
    const rendering::material& geometry_material() const override { return *material_; }
    std::uint32_t instance_index() const override { return instance_; }
    void set_instance_index(std::uint32_t index) override { instance_ = index; }
    std::uint32_t light_map_texture_index() const override { return light_map_; }

private:
    const rendering::material* material_;
    std::uint32_t light_map_;
    std::uint32_t instance_ = 99;
};

class fake_item final : public table_item {
public:
    fake_item(std::uint32_t index, const instanced_geometry& g) : index_(index), geometry_(&g) {}
    std::uint32_t scene_index() const override { return index_; }
    const instanced_geometry& geometry() const override { return *geometry_; }

private:
    std::uint32_t index_;
    const instanced_geometry* geometry_;
};

class SceneMaterialTable : public ::testing::Test {
protected:
    material_surface_parameters surface(float3 color, std::shared_ptr<texture> diffuse = nullptr) {
        return {parameter<float3>(color),
                parameter<float>(0.5f),
                parameter<float>(2.0f),
                parameter<float>(0.25f),
                make_constant_texture_parameter(std::move(diffuse)),
                make_constant_texture_parameter(nullptr)};
    }
    luminance_parameters luminance(float exponent) {
        return {make_constant_texture_parameter(textures.make()), parameter<float3>(float3{{1, 2, 3}}),
                parameter<float3>(float3{{4, 5, 6}}), parameter<float>(exponent)};
    }
    std::unique_ptr<material> material_of(std::int32_t index) {
        material_fields fields;
        fields.name = "m" + std::to_string(index);
        fields.index = index;
        return std::make_unique<material>(std::move(fields), material_reload_services{&symbols, nullptr});
    }
    std::unique_ptr<buffer> vertex_buffer(std::int32_t size) {
        return std::make_unique<buffer>(*f.device, memory_kinds::device, buffer_desc{size, 0},
                                        resource_states::generic_read, nullptr);
    }

    dx::testing::device_fixture f{1};
    symbol_table symbols;
    device_texture_loader textures{*f.device};
    scene_material_table table{*f.device};
};

TEST_F(SceneMaterialTable, MaterialsWithoutLuminanceGetIndexZeroAndNoLuminanceTables) {
    const auto diffuse = textures.make();
    table.add_material(surface(float3{{1, 2, 3}}, diffuse), luminance_parameters{}, 1.0f);
    table.add_material(surface(float3{{4, 5, 6}}), luminance_parameters{}, 0.5f);
    table.build_material_tables();

    EXPECT_EQ(table.luminance_indices(), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(table.luminance_texture_table(), nullptr);
    EXPECT_EQ(table.luminance_constants(), nullptr);
    EXPECT_EQ(read_back<float>(table.surface_constants()),
              (std::vector<float>{1, 2, 3, 0, 0.5f, 2, 0.25f, 0, 4, 5, 6, 0, 0.5f, 2, 0.25f, 0}));
    ASSERT_NE(table.surface_diffuse_table(), nullptr);
    EXPECT_EQ(table.surface_diffuse_table()->count(), 2);
    EXPECT_EQ(slot_view(*table.surface_diffuse_table(), 0)->resource, resource_of(*diffuse));
    EXPECT_EQ(slot_view(*table.surface_diffuse_table(), 1)->resource, nullptr);
    EXPECT_EQ(table.surface_normal_table()->count(), 2);
}

TEST_F(SceneMaterialTable, PresentLuminanceEntriesAreNumberedFromOne) {
    table.add_material(surface(float3{{0, 0, 0}}), luminance_parameters{}, 1.0f);
    table.add_material(surface(float3{{0, 0, 0}}), luminance(7.0f), 0.25f);
    table.add_material(surface(float3{{0, 0, 0}}), luminance(8.0f), 1.0f);
    table.build_material_tables();
    EXPECT_EQ(table.luminance_indices(), (std::vector<std::uint32_t>{0, 1, 2}));
    ASSERT_NE(table.luminance_texture_table(), nullptr);
    EXPECT_EQ(table.luminance_texture_table()->count(), 2);
    EXPECT_EQ(read_back<float>(table.luminance_constants()),
              (std::vector<float>{1, 2, 3, 7, 4, 5, 6, 0.25f, 1, 2, 3, 8, 4, 5, 6, 1}));
}

TEST_F(SceneMaterialTable, InstancesSharingVertexDataShareOneView) {
    const auto shared = vertex_buffer(1024), other = vertex_buffer(256), second = vertex_buffer(64);
    const auto m = material_of(0);
    fake_geometry a(*m, 15), b(*m, 15), c(*m, 15);
    const auto t = textures.make();
    // R32G32B32A32_FLOAT vertex data: 16 bytes an element.
    table.add_geometry_instance({shared.get(), 2, 10, second.get(), 42, 20, t.get(), 28, nullptr, 0, &a});
    table.add_geometry_instance({other.get(), 2, 11, nullptr, 0, 21, nullptr, 0, nullptr, 0, &b});
    table.add_geometry_instance({shared.get(), 2, 12, nullptr, 0, 22, nullptr, 0, nullptr, 0, &c});
    table.build_geometry_tables();

    EXPECT_EQ(table.unique_vertex_buffers(), (std::vector<const buffer*>{shared.get(), other.get()}));
    EXPECT_EQ(read_back<std::uint32_t>(table.instance_record_buffer()),
              (std::vector<std::uint32_t>{0, 10, 20, 1, 11, 21, 0, 12, 22}));
    EXPECT_EQ((std::vector<std::uint32_t>{a.instance_index(), b.instance_index(), c.instance_index()}),
              (std::vector<std::uint32_t>{0, 1, 2}));

    ASSERT_EQ(table.vertex_data_table()->count(), 2);
    const auto view = slot_view(*table.vertex_data_table(), 0);
    EXPECT_EQ(view->resource, dx::native_ptr<ID3D12Resource>(shared->native().afr_data(0)));
    EXPECT_EQ(view->srv.ViewDimension, D3D12_SRV_DIMENSION_BUFFER);
    EXPECT_EQ(view->srv.Buffer.NumElements, 1024u / 16u);
    EXPECT_EQ(slot_view(*table.vertex_data_table(), 1)->srv.Buffer.NumElements, 256u / 16u);
    const auto instance_view = slot_view(*table.instance_record_table(), 0);
    EXPECT_EQ(instance_view->srv.Buffer.StructureByteStride, 12u);
    EXPECT_EQ(instance_view->srv.Buffer.NumElements, 3u);

    // The texture table follows the unique buffers: the second has none.
    ASSERT_EQ(table.geometry_texture_table()->count(), 2);
    EXPECT_EQ(slot_view(*table.geometry_texture_table(), 0)->resource, resource_of(*t));
    const auto empty = slot_view(*table.geometry_texture_table(), 1);
    EXPECT_EQ(empty->resource, nullptr);
    EXPECT_EQ(empty->srv.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(empty->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(table.second_buffer_table()->count(), 2);
}

TEST_F(SceneMaterialTable, ItemRecordsLieAtTheItemsSceneIndices) {
    table.add_material(surface(float3{{0, 0, 0}}), luminance_parameters{}, 1.0f);
    table.add_material(surface(float3{{0, 0, 0}}), luminance(1.0f), 1.0f);
    table.build_material_tables();
    const auto plain = material_of(0), glowing = material_of(1);
    fake_geometry g0(*plain, 15), g1(*glowing, 3);
    g0.set_instance_index(4);
    g1.set_instance_index(5);
    const fake_item i0(2, g0), i1(0, g1), i2(1, g0);
    const table_item_list first{&i0}, second{&i1, &i2};
    table.set_item_lists(&first, &second);
    table.build_item_records();
    EXPECT_EQ(read_back<std::uint32_t>(table.item_record_buffer()),
              (std::vector<std::uint32_t>{1, 5, 1, 3, 0, 4, 0, 15, 0, 4, 0, 15}));
    const auto view = slot_view(*table.item_record_table(), 0);
    EXPECT_EQ(view->srv.Buffer.StructureByteStride, 16u);
    EXPECT_EQ(view->srv.Buffer.NumElements, 3u);

    // A scene index past the records is refused, not written past them.
    const fake_item stray(7, g0);  // four items in all
    const table_item_list with_stray{&i0, &stray};
    table.set_item_lists(&with_stray, &second);
    EXPECT_THROW(table.build_item_records(), graphics_error);
}

}  // namespace
}  // namespace zel::graphics::rendering
