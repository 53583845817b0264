#include "engine/zel/graphics/rendering/basic_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/graphics/rendering/spatial_geometry.hpp"
#include "engine/zel/graphics/transformation_buffers.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::rendering;
using zel::graphics::dx::testing::device_fixture;

std::shared_ptr<material> make_material(std::int32_t transparency, std::int32_t kind) {
    material_fields fields;
    fields.transparency = transparency;
    fields.luminance = kind;
    fields.planet = kind == 3;
    return std::make_shared<material>(std::move(fields), material_reload_services{});
}

struct geometry_parts {
    std::string name = "ab";
    std::vector<bone_record> bones;
    bool shadow_caster = true;
    std::shared_ptr<rendering::material> material;
    zel::math::float3 half_extents{3.0f, 4.0f, 12.0f};
};

class BasicGeometry : public ::testing::Test {
protected:
    std::unique_ptr<basic_geometry> make(const geometry_parts& parts = {}) {
        auto info = std::make_shared<geometry_info>();
        info->name = parts.name;
        return std::make_unique<basic_geometry>(symbols.get(parts.name.c_str()), nullptr, nullptr, 24, 36,
                                                zel::math::float3{1.0f, 2.0f, 3.0f}, parts.half_extents, parts.bones,
                                                parts.shadow_caster, false, true, nullptr, nullptr, parts.material,
                                                nullptr, nullptr, info, *fixture.device);
    }
    std::shared_ptr<basic_geometry> make_shared(const geometry_parts& parts = {}) {
        return std::shared_ptr<basic_geometry>(make(parts).release());
    }

    device_fixture fixture{1};
    zel::symbol_table symbols;
};

TEST_F(BasicGeometry, NameHashMultipliesBy101OverSignedBytes) {
    EXPECT_EQ(basic_geometry::hash_name("ab"), 9895u);
    EXPECT_EQ(basic_geometry::hash_name(""), 0u);
    // Bytes above 127 count as negative values.
    EXPECT_EQ(basic_geometry::hash_name("\xff"), 0xFFFFFFFFu);
    // 32-bit wrap-around on long names.
    std::uint32_t expected = 0;
    const std::string long_name(40, 'z');
    for (char c : long_name) expected = expected * 101u + static_cast<std::uint32_t>(c);
    EXPECT_EQ(basic_geometry::hash_name(long_name), expected);

    EXPECT_EQ(make()->name_hash(), 9895u);
    geometry_parts empty;
    empty.name = "";
    EXPECT_EQ(make(empty)->name_hash(), 0u);
}

TEST_F(BasicGeometry, AFreshGeometryHasLayer15NoTagNoDeformersAndNoAddresses) {
    auto g = make();
    EXPECT_EQ(g->layer(), 15);
    EXPECT_FALSE(g->has_tag());
    EXPECT_EQ(g->deformers(), nullptr);
    EXPECT_EQ(g->acceleration_addresses(), acceleration_address_record{});
    EXPECT_EQ(g->attachment(), nullptr);
    EXPECT_EQ(g->vertex_count(), 24u);
    EXPECT_EQ(g->index_count(), 36u);
    EXPECT_FALSE(g->is_skinned());
    for (const auto& list : g->resource_slots())
        for (const auto& slot : list) EXPECT_EQ(slot, nullptr);

    // The radius is the length of the half extents.
    const geometry_bounds b = g->bounds();
    EXPECT_FLOAT_EQ(b.radius, 13.0f);
    EXPECT_TRUE(b.valid);
    EXPECT_FLOAT_EQ(b.center.y, 2.0f);

    g->set_tag(7);
    g->set_layer(3);
    acceleration_address_record r;
    r.first_word = 9;
    r.count = 2;
    r.addresses = {100, 200, 0, 0};
    g->set_acceleration_addresses(r);
    EXPECT_TRUE(g->has_tag());
    EXPECT_EQ(g->tag(), 7);
    EXPECT_EQ(g->layer(), 3);
    EXPECT_EQ(g->acceleration_addresses(), r);
}

TEST_F(BasicGeometry, OneBoneRecordMakesItSkinned) {
    geometry_parts parts;
    parts.bones.push_back({"hip", {}});
    EXPECT_TRUE(make(parts)->is_skinned());
}

TEST_F(BasicGeometry, ShadowCastingNeedsAnOpaqueMaterialThatIsNoPlanet) {
    const struct {
        const char* name;
        bool caster;
        std::int32_t transparency;
        std::int32_t kind;
        bool casts;
    } rows[] = {
        {"opaque caster", true, 0, 0, true},  {"not a caster", false, 0, 0, false},
        {"transparent", true, 1, 0, false},   {"glass", true, 2, 0, false},
        {"planet", true, 0, 3, false},        {"luminous", true, 0, 1, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        geometry_parts parts;
        parts.shadow_caster = r.caster;
        parts.material = make_material(r.transparency, r.kind);
        EXPECT_EQ(make(parts)->is_shadow_casting(), r.casts);
    }
}

class recording_spatial_geometry : public spatial_geometry {
public:
    std::shared_ptr<geometry> made_from;
    std::size_t bone_count = 0;
    device* on = nullptr;
};

TEST_F(BasicGeometry, SpatialGeometriesNeedASharedOwner) {
    auto unshared = make();
    EXPECT_THROW(unshared->create_spatial_geometry({}), std::bad_weak_ptr);

    // Without a maker the shared geometry is refused with a clear error.
    const auto previous = set_spatial_geometry_maker({});
    auto shared = make_shared();
    EXPECT_THROW(shared->create_spatial_geometry({}), graphics_error);

    set_spatial_geometry_maker([](const spatial_geometry_arguments& a) {
        auto made = std::make_unique<recording_spatial_geometry>();
        made->made_from = a.geometry;
        made->bone_count = a.bone_records.size();
        made->on = &a.device;
        return made;
    });
    const auto instance = shared->create_spatial_geometry({});
    const auto& recorded = dynamic_cast<const recording_spatial_geometry&>(*instance);
    EXPECT_EQ(recorded.made_from.get(), shared.get());
    EXPECT_EQ(recorded.on, fixture.device.get());
    set_spatial_geometry_maker(previous);
}

TEST_F(BasicGeometry, TransformationBuffersServe512InstancesFromVertex0AndCloneThemselves) {
    input_layout_desc layout;
    input_layout_builder builder(symbols, 1);
    builder.add_element("LocalToWorldMatrix", 0, 2, 0, true, 1);
    builder.build(layout);
    auto buffers = std::make_shared<transformation_buffers>(*fixture.device, symbols, layout);
    EXPECT_EQ(buffers->vertex_count(), 512);
    EXPECT_EQ(buffers->first_vertex(), 0);
    EXPECT_EQ(buffers->layout().m_hash, layout.m_hash);
    EXPECT_EQ(symbols.name(buffers->normal_matrix()), "NormalMatrix");
    // No instance data yet: nothing to bind, and no crash asking.
    EXPECT_EQ(buffers->gpu_addresses().size(), 0u);
    EXPECT_EQ(buffers->clone(*fixture.device).get(), buffers.get());

    transformation_buffers unshared(*fixture.device, symbols, layout);
    EXPECT_THROW(unshared.clone(*fixture.device), std::bad_weak_ptr);
}

}  // namespace
