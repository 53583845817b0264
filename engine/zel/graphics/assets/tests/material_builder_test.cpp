// The material builder over the project's material documents: which
// renderer materials a scene-store material yields, their switches, passes
// and shared shaders, what it records in the scene's tables, and how its
// materials listen for changed texture files.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/assets/asset_change_queue.hpp"
#include "engine/zel/graphics/assets/tests/material_builder_fixtures.hpp"
#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace zel::graphics::assets {
namespace {

using namespace testing;
using rendering::rendering_shader_type;
using P = rendering_shader_type;

std::set<P> passes(const rendering::material_shader_slots& slots) {
    std::set<P> out;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i]) {
            out.insert(static_cast<P>(i));
            EXPECT_EQ(slots[i]->pass, static_cast<P>(i)) << "the shader was made for another pass";
        }
    return out;
}

TEST(MaterialBuilder, EachMaterialYieldsItselfAndItsLightMapVariant) {
    builder_fixture f;
    f.builder->build({scene_material("grass", {material_item()}),
                      scene_material("rock", {properties_item(false), material_item()}),
                      scene_material("rock", {material_item("other.dds"), transparency_item()}),
                      scene_material("props_only", {properties_item(true)})},
                     nullptr, f.table);
    const material_cache_base& made = f.builder->materials();
    ASSERT_EQ(made.size(), 4u);
    const struct {
        const char* name;
        int index;
        bool light_map;
    } rows[] = {{"grass", 0, false}, {"grass_lm", 1, true}, {"rock", 2, false}, {"rock_lm", 3, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto& m = made.at(r.name);
        EXPECT_EQ(m->name(), r.name);
        EXPECT_EQ(m->index(), r.index);
        EXPECT_EQ(m->fields().light_map, r.light_map);
        EXPECT_EQ(m->fields().transparency, 0) << "the second rock made nothing";
        EXPECT_EQ(m->shader(P::gbuf)->name.find("_lm") != std::string::npos, r.light_map);
    }
    EXPECT_EQ(f.builder->material_count(), 4);
    EXPECT_EQ(f.table.material_count(), 4u);
    EXPECT_EQ(f.table.per_material_floats(), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(f.loader.listeners().size(), 4u);
}

TEST(MaterialBuilder, SwitchesFollowTheFeatureItems) {
    builder_fixture f;
    item later_luminance = luminance_item(false);
    later_luminance.node->name = "zel_luminance_second";
    f.builder->build(
        {
            scene_material("lit", {material_item(), luminance_item(true), later_luminance}),
            scene_material("ssr", {material_item(), properties_item(false, true, true)}),
            scene_material("planet", {material_item(), planet_item(), properties_item(false, true)}),
            scene_material("glass", {material_item(), item("zel_glass")
                                                          .with("glass_visual_thickness", 1.0f)
                                                          .with("glass_measured_thickess", 1.0f)
                                                          .with("glass_incidence_reflection", 0.5f)}),
        },
        nullptr, f.table);
    const struct {
        const char* name;
        int surface, luminance, transparency, double_sided;
    } rows[] = {
        {"lit", 1, 0, 0, 0},  // the later luminance item, switched off, is the one used
        {"ssr", 3, 0, 0, 1},  // screen-space-reflection depth only makes it double-sided
        {"planet", 4, 3, 0, 0},
        {"glass", 1, 0, 2, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const rendering::material_fields& m = f.builder->materials().at(r.name)->fields();
        EXPECT_EQ(m.surface, r.surface);
        EXPECT_EQ(m.luminance, r.luminance);
        EXPECT_EQ(m.transparency, r.transparency);
        EXPECT_EQ(m.double_sided, r.double_sided);
    }
    EXPECT_TRUE(f.builder->materials().at("planet")->fields().planet);
}

TEST(MaterialBuilder, PassesOfOpaqueTransparentAndPlanetMaterials) {
    builder_fixture f;
    f.builder->build({scene_material("opaque", {material_item()}),
                      scene_material("transparent", {material_item(), transparency_item()}),
                      scene_material("planet", {material_item(), planet_item()}),
                      scene_material("transparent_planet", {material_item(), planet_item(), transparency_item()})},
                     nullptr, f.table);
    const std::set<P> opaque{P::depth, P::gbuf, P::forw, P::rsm};
    EXPECT_EQ(passes(f.shaders("opaque")), opaque);
    EXPECT_EQ(passes(f.shaders("transparent")),
              (std::set<P>{P::depth, P::gbuf, P::forw, P::rsm, P::oit, P::vf, P::ab, P::abt}));
    EXPECT_EQ(passes(f.shaders("planet")), (std::set<P>{P::gbuf, P::rsm}));
    EXPECT_EQ(passes(f.shaders("transparent_planet")), (std::set<P>{P::gbuf, P::rsm, P::oit, P::vf, P::ab, P::abt}));
    EXPECT_TRUE(f.builder->materials().at("transparent")->fields().transparency_zero == false);
}

TEST(MaterialBuilder, EqualKeysShareShaderObjects) {
    builder_fixture f;
    f.builder->build({scene_material("rock", {material_item("rock_d.dds")}),
                      scene_material("stone", {material_item("stone_d.dds")})},
                     nullptr, f.table);
    const auto rock = f.shaders("rock"), stone = f.shaders("stone");
    for (const P pass : {P::depth, P::gbuf, P::forw, P::rsm}) {
        SCOPED_TRACE(static_cast<int>(pass));
        EXPECT_EQ(rock[static_cast<std::size_t>(pass)], stone[static_cast<std::size_t>(pass)]);
    }
    EXPECT_NE(rock[static_cast<std::size_t>(P::gbuf)], rock[static_cast<std::size_t>(P::rsm)]);
    // The light-map variants share among themselves, not with the others.
    EXPECT_EQ(f.shaders("rock_lm")[3], f.shaders("stone_lm")[3]);
    EXPECT_NE(f.shaders("rock_lm")[3], rock[3]);
    // The depth key leaves the light map out.
    EXPECT_EQ(f.shaders("rock_lm")[static_cast<std::size_t>(P::depth)], rock[static_cast<std::size_t>(P::depth)]);
    EXPECT_EQ(f.builder->cache().shaders.size(), 7u);
}

// With motion vectors off, the G-buffer and transparency keys of a
// transparent material differ in the pass alone; an order by a packed key
// without the pass gave both passes one shader.
TEST(MaterialBuilder, KeysThatPackAlikeStillGetTheirOwnShaders) {
    material_builder_settings no_motion;
    no_motion.motion_vectors = false;
    builder_fixture f(no_motion);
    f.builder->build({scene_material("pane", {material_item(), transparency_item()})}, nullptr, f.table);
    const auto slots = f.shaders("pane");
    const auto& gbuf = slots[static_cast<std::size_t>(P::gbuf)];
    const auto& oit = slots[static_cast<std::size_t>(P::oit)];
    ASSERT_TRUE(gbuf && oit);
    EXPECT_NE(gbuf.get(), oit.get());
    EXPECT_EQ(gbuf->pass, P::gbuf);
    EXPECT_EQ(oit->pass, P::oit);
    passes(slots);

    // Fields beyond the packed widths and the media's identities count too.
    material_cache<material_shader_key> cache;
    const material_shader_services services{&f.loader, &f.symbols};
    const auto shader = [&](const material_shader_key& k) {
        return cache.shader(k, P::gbuf, services, materials_document(), 8);
    };
    const testing::tagged_medium fog("fog"), haze("haze");
    material_shader_key plain;
    plain.texture_features = 0;
    material_shader_key four_channels = plain;
    four_channels.channel_count = 4;
    four_channels.texture_features = texture_features_rgba_blend;
    material_shader_key no_channels = four_channels;
    no_channels.channel_count = 0;
    material_shader_key sixteen_samples = plain;
    sixteen_samples.sample_count = 16;
    material_shader_key no_samples = plain;
    no_samples.sample_count = 0;
    material_shader_key in_fog = plain;
    in_fog.medium = &fog;
    material_shader_key in_haze = plain;
    in_haze.medium = &haze;
    ASSERT_EQ(packed_material_shader_key(four_channels), packed_material_shader_key(no_channels));
    ASSERT_EQ(packed_material_shader_key(sixteen_samples), packed_material_shader_key(no_samples));
    ASSERT_EQ(packed_material_shader_key(in_fog), packed_material_shader_key(in_haze));
    EXPECT_NE(shader(four_channels).get(), shader(no_channels).get());
    EXPECT_NE(shader(sixteen_samples).get(), shader(no_samples).get());
    EXPECT_NE(shader(in_fog).get(), shader(in_haze).get());
    EXPECT_NE(shader(in_fog)->name, shader(in_haze)->name);
    EXPECT_EQ(shader(in_fog).get(), shader(in_fog).get());
}

TEST(MaterialBuilder, InvalidCombinationsAreRefusedWithTheirMessages) {
    const struct {
        const char* what;
        std::vector<item> items;
        const char* message;
    } rows[] = {
        {"portal without luminance",
         {material_item(), item("zel_portal")},
         "Material with zel_portal must also have zel_luminance-property! Material: gate"},
        {"portal with luminance switched off",
         {material_item(), luminance_item(false), item("zel_portal")},
         "Material with zel_portal must also have zel_luminance-property! Material: gate"},
        {"depth only with transparency",
         {material_item(), properties_item(false, true), transparency_item()},
         "If depth only is checked, then remove zel_luminance and zel_transparency! Material: gate"},
        {"depth only with luminance",
         {material_item(), properties_item(false, true), luminance_item()},
         "If depth only is checked, then remove zel_luminance and zel_transparency! Material: gate"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        builder_fixture f;
        EXPECT_EQ(zel::testing::error_message(
                      [&] { f.builder->build({scene_material("gate", r.items)}, nullptr, f.table); }),
                  r.message);
        EXPECT_TRUE(f.builder->materials().empty());
        EXPECT_EQ(f.table.material_count(), 0u) << "refused before any record";
    }
    // Screen-space-reflection depth only is no depth-only surface.
    builder_fixture f;
    f.builder->build({scene_material("gate", {material_item(), properties_item(false, true, true), transparency_item()})},
                     nullptr, f.table);
    EXPECT_EQ(f.builder->materials().size(), 2u);
    // A required switch that is missing is named.
    builder_fixture g;
    EXPECT_THROW(g.builder->build({scene_material("gate", {material_item(), item("zel_material_properties")})},
                                  nullptr, g.table),
                 scenestore::parameter_not_found_exception);
}

TEST(MaterialBuilder, ThePerMaterialFloatIsOneTileAcross) {
    builder_fixture f;
    const auto uv = [](std::initializer_list<std::pair<const char*, int>> counts) {
        item i("zel_uv_animation");
        for (const auto& [name, value] : counts) i.with(name, value);
        i.with("fps", 1.0f).with("random", false);
        return i;
    };
    f.builder->build({scene_material("four", {material_item(), uv({{"tile_x", 4}, {"tile_y", 2}, {"loop", 0}})}),
                      scene_material("untiled", {material_item(), uv({{"tile_y", 2}, {"loop", 0}})}),
                      scene_material("empty", {material_item(), uv({{"tile_x", 0}, {"tile_y", 2}, {"loop", 0}})})},
                     nullptr, f.table);
    EXPECT_EQ(f.table.per_material_floats(), (std::vector<float>{0.25f, 0.25f, 1, 1, 1, 1}));
    EXPECT_FALSE(f.builder->materials().at("untiled")->shader_inputs()->is_static());
}

// Materials leave the program-wide listener list when they end, so a
// change reported after their scene is gone reaches nobody.
TEST(MaterialBuilder, MaterialsLeaveTheListenerListWithTheirScene) {
    builder_fixture f;
    f.builder->build({scene_material("rock", {material_item()})}, nullptr, f.table);
    ASSERT_EQ(f.loader.listeners().size(), 2u);
    asset_change_queue changes;
    changes.report("rock_d.zelasset");
    f.builder.reset();
    EXPECT_TRUE(f.loader.listeners().empty());
    f.textures.requested.clear();
    EXPECT_EQ(changes.apply(f.loader, nullptr), 1u);
    EXPECT_TRUE(f.textures.requested.empty());
}

// Changes reported on another thread wait for the main thread's apply
// between frames.
TEST(MaterialBuilder, ReportedChangesAreAppliedBetweenFrames) {
    builder_fixture f;
    f.builder->build({scene_material("rock", {material_item()})}, nullptr, f.table);
    const auto& rock = f.builder->materials().at("rock");
    const resource_table& table = rock->shader_inputs()->resources();
    const auto before = rendering::testing::slot_view(table, 0)->resource;
    f.textures.requested.clear();

    asset_change_queue changes;
    std::thread reporter([&] {
        changes.report("rock_d.zelasset");
        changes.report("rock_d.zelasset");
        changes.report("unrelated.zelasset");
    });
    reporter.join();
    EXPECT_EQ(changes.pending(), 2u);
    EXPECT_EQ(rendering::testing::slot_view(table, 0)->resource, before) << "nothing applied yet";
    EXPECT_TRUE(f.textures.requested.empty());

    EXPECT_EQ(changes.apply(f.loader, nullptr), 2u);
    EXPECT_EQ(changes.pending(), 0u);
    // rock and rock_lm each load the file again.
    EXPECT_EQ(f.textures.requested, (std::vector<std::string>{"rock_d.zelasset", "rock_d.zelasset"}));
    EXPECT_EQ(rendering::testing::slot_view(table, 0)->resource,
              rendering::testing::resource_of(*f.textures.made[f.textures.made.size() - 2]));
}

}  // namespace
}  // namespace zel::graphics::assets
