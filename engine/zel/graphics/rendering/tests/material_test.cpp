// A material's pipeline states per pass, and how it takes up a changed
// texture file: which files it reacts to, what it loads and which slot of
// its resource table it rewrites.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/dx/state_objects.hpp"
#include "engine/zel/graphics/rendering/luminance_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/graphics/rendering/material_surface_shading_inputs.hpp"
#include "engine/zel/graphics/rendering/rgba_blend_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/tests/material_input_fixtures.hpp"
#include "engine/zel/graphics/rendering/tests/material_set_fixtures.hpp"

namespace zel::graphics::rendering {
namespace {

using testing::device_texture_loader;
using testing::resource_of;
using testing::slot_view;
using testing::texture_names;
using testing::value_node;
using P = rendering_shader_type;
using float2 = math::vector<float, 2>;
using float3 = math::vector<float, 3>;

std::string describe(const rasterizer_state& s) {
    const rasterizer_desc& d = s.desc();
    std::string out = d.fill_mode == 1 ? "wireframe" : d.cull_mode == 0 ? "cull back" : d.cull_mode == 2 ? "cull none"
                                                                                                         : "cull front";
    if (d.depth_clip_off) out += ", no clip";
    if (d.slope_scaled_depth_bias != 0.0f) out += ", slope " + std::to_string(d.slope_scaled_depth_bias).substr(0, 3);
    return out;
}

std::string describe(const depth_stencil_state& s) {
    const depth_stencil_desc& d = s.desc();
    const char* function = d.depth_function == 3   ? "equal"
                           : d.depth_function == 4 ? "less-equal"
                           : d.depth_function == 5 ? "greater"
                           : d.depth_function == 7 ? "greater-equal"
                                                   : "other";
    return std::string(function) + (d.depth_write_off ? ", read only" : ", writes");
}

std::string describe(const blend_state& s) {
    const blend_desc& d = s.desc();
    if (!d.alpha_to_coverage_off) return "oit";
    const render_target_blend_desc& t = d.render_targets[0];
    if (t.blend_off) return "opaque";
    return t.src_blend == 2 && t.dest_blend == 2 ? "additive" : "other";
}

class MaterialStates : public ::testing::Test {
protected:
    std::string states(const material_fields& fields, P pass, bool wireframe = false) {
        const material m(fields, {&symbols, nullptr});
        const graphics::render_states s = m.render_states(pass, wireframe, *f.device);
        return describe(*s.blend) + " | " + describe(*s.rasterizer) + " | " + describe(*s.depth_stencil) +
               (s.name.empty() ? "" : " | " + s.name);
    }

    dx::testing::device_fixture f{1};
    symbol_table symbols;
};

TEST_F(MaterialStates, EveryPassGetsItsStandardStates) {
    material_fields opaque;
    material_fields double_sided;
    double_sided.double_sided = 1;
    material_fields alpha_tested;
    alpha_tested.alpha_test = 1;
    material_fields transparent;
    transparent.transparency = 1;
    material_fields glass;
    glass.transparency = 2;
    material_fields planet;
    planet.planet = true;
    planet.surface = 4;
    planet.luminance = 3;
    const struct {
        const char* what;
        const material_fields& m;
        P pass;
        bool wireframe;
        const char* expected;
    } rows[] = {
        {"opaque", opaque, P::depth, false, "opaque | cull back, no clip, slope 1.0 | less-equal, writes"},
        {"double sided", double_sided, P::depth, false, "opaque | cull back, no clip, slope 1.0 | less-equal, writes"},
        {"opaque", opaque, P::gbuf, false, "opaque | cull back | greater-equal, writes"},
        {"double sided", double_sided, P::gbuf, false, "opaque | cull none | greater-equal, writes"},
        {"alpha tested", alpha_tested, P::gbuf, false, "opaque | cull none | greater-equal, writes"},
        {"transparent", transparent, P::gbuf, false, "opaque | cull none | greater, read only"},
        {"glass", glass, P::gbuf, false, "opaque | cull none | greater, read only"},
        {"transparent", transparent, P::oit, false, "oit | cull none | greater, read only"},
        {"glass", glass, P::oit, false, "oit | cull none | greater, read only"},
        {"opaque", opaque, P::forw, false, "opaque | cull back | equal, read only"},
        {"double sided", double_sided, P::forw, false, "opaque | cull none | equal, read only"},
        {"transparent", transparent, P::forw, false, "opaque | cull back | equal, read only"},
        {"transparent", transparent, P::vf, false, "opaque | cull back | greater, read only"},
        {"alpha tested", alpha_tested, P::vf, false, "opaque | cull none | greater, read only"},
        {"transparent", transparent, P::ab, false, "additive | cull back | greater, read only"},
        {"transparent", transparent, P::abt, false, "opaque | cull back | greater-equal, writes"},
        {"opaque", opaque, P::rsm, false, "opaque | cull back, no clip, slope 1.0 | less-equal, writes"},
        {"double sided", double_sided, P::rsm, false, "opaque | cull back, no clip, slope 1.0 | less-equal, writes"},
        // The name keeps the request when a later rule replaces the
        // wireframe rasterizer.
        {"opaque", opaque, P::rsm, true, "opaque | cull back, no clip, slope 1.0 | less-equal, writes | _wireframe"},
        {"opaque", opaque, P::gbuf, true, "opaque | wireframe | greater-equal, writes | _wireframe"},
        {"planet", planet, P::gbuf, false, "opaque | cull back, no clip | greater-equal, read only"},
        {"planet", planet, P::rsm, false, "opaque | cull back, no clip, slope 1.0 | less-equal, writes"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.what) + " pass " + std::to_string(static_cast<int>(r.pass)));
        EXPECT_EQ(states(r.m, r.pass, r.wireframe), r.expected);
    }
}

// A material over surface, luminance and two-channel rgba blend inputs,
// whose parameter node names the files as the scene does.
class MaterialReload : public ::testing::Test {
protected:
    MaterialReload() {
        node.set("diffuse_color", float3{{1, 1, 1}})
            .set("height_scale", 0.0f)
            .set("roughness_multiplier", 1.0f)
            .set("roughness_bias", 0.0f)
            .set("luminance_normal_hdr_color", float3{{1, 1, 1}})
            .set("luminance_grazing_hdr_color", float3{{1, 1, 1}})
            .set("luminance_interpolation_exponent", 1.0f)
            .set("channel_use_count", 2);
        for (const char* c : {"r", "g", "b", "a"}) {
            const std::string prefix = std::string("channel_") + c;
            node.set((prefix + "_uv_offset").c_str(), float2{{0, 0}})
                .set((prefix + "_uv_tile_multiplier").c_str(), 1.0f)
                .set((prefix + "_diffuse_color").c_str(), float3{{1, 1, 1}});
        }
        const std::pair<std::string, std::string> files[] = {
            {"diffuse", "rock_d.dds"}, {"normal", "rock"},           {"specular_smoothness", "rock_s.tga"},
            {"luminance", "rock_d.dds"}, {"blend_map", "blend.dds"},  {"channel_r_diffuse", "r.dds"},
            {"channel_r_normal", "r_n.dds"}, {"channel_g_diffuse", "g.dds"}, {"channel_g_normal", "g_n.dds"}};
        for (const auto& [name, file] : files) node.set(name.c_str(), file);
        item = texture_names(std::vector<std::pair<std::string, std::string>>(std::begin(files), std::end(files)));

        const assets::material_texture_lookup lookup(item, textures.function());
        material_input_objects in;
        material_surface_parameters surface;
        in.surface = make_material_surface_shading_inputs(symbols, *node, lookup, surface);
        luminance_parameters luminance;
        in.luminance = make_luminance_shader_inputs(symbols, *node, lookup, luminance);
        in.rgba_blend = make_rgba_blend_shader_inputs(symbols, *node, lookup);
        material_fields fields;
        fields.name = "rock";
        fields.parameters = node.shared();
        fields.shader_inputs = std::make_shared<material_shader_inputs>(std::move(in), symbols, *f.device,
                                                                        std::vector<shader_variable>{});
        made = std::make_unique<material>(std::move(fields), material_reload_services{&symbols, textures.function()});
        textures.requested.clear();
    }

    ID3D12Resource* slot(int index) { return slot_view(made->shader_inputs()->resources(), index)->resource; }
    ID3D12Resource* last_loaded() { return resource_of(*textures.made.back()); }

    dx::testing::device_fixture f{1};
    symbol_table symbols;
    device_texture_loader textures{*f.device};
    value_node node{symbols};
    scenestore::parameter_collection item;
    std::unique_ptr<material> made;
};

TEST_F(MaterialReload, OnlyTheFileAParameterNamesIsReloaded) {
    const std::vector<ID3D12Resource*> before = {slot(0), slot(2), slot(3), slot(13), slot(19)};
    for (const char* other : {"rock_d.dds", "rock_d", "rock.zelasset", "ROCK_D.zelasset", "", "g.zelasset"}) {
        SCOPED_TRACE(other);
        made->on_asset_changed(nullptr, other);
    }
    EXPECT_EQ(textures.requested, std::vector<std::string>{"g.zelasset"}) << "g.dds names the green diffuse";
    EXPECT_EQ((std::vector<ID3D12Resource*>{slot(0), slot(2), slot(3), slot(13), slot(19)}), before);
    EXPECT_EQ(slot(15), last_loaded());
}

TEST_F(MaterialReload, AFileUsedTwiceReplacesBothTextures) {
    const ID3D12Resource* normal = slot(2);
    made->on_asset_changed(nullptr, "rock_d.zelasset");
    // Loaded once for "diffuse" and once for "luminance".
    ASSERT_EQ(textures.requested, (std::vector<std::string>{"rock_d.zelasset", "rock_d.zelasset"}));
    const auto n = textures.made.size();
    EXPECT_EQ(slot(0), resource_of(*textures.made[n - 2]));
    EXPECT_EQ(slot(3), resource_of(*textures.made[n - 1]));
    EXPECT_EQ(slot(2), normal);
}

TEST_F(MaterialReload, ATextWithoutDotIsMatchedAsItIs) {
    made->on_asset_changed(nullptr, "rock");
    EXPECT_EQ(textures.requested, std::vector<std::string>{"rock"});
    EXPECT_EQ(slot(2), last_loaded());
}

TEST_F(MaterialReload, ATextureNoEntryShowsIsLoadedButChangesNothing) {
    std::vector<ID3D12Resource*> before;
    for (int i = 0; i < made->shader_inputs()->resources().count(); ++i) before.push_back(slot(i));
    made->on_asset_changed(nullptr, "rock_s.zelasset");
    EXPECT_EQ(textures.requested, std::vector<std::string>{"rock_s.zelasset"});
    for (int i = 0; i < made->shader_inputs()->resources().count(); ++i) EXPECT_EQ(slot(i), before[i]) << i;
}

TEST_F(MaterialReload, TheGreenChannelsNormalIsReplaced) {
    made->on_asset_changed(nullptr, "g_n.zelasset");
    EXPECT_EQ(textures.requested, std::vector<std::string>{"g_n.zelasset"});
    EXPECT_EQ(slot(19), last_loaded());
    // The entry keeps following its parameter: a second change lands too.
    made->on_asset_changed(nullptr, "g_n.zelasset");
    EXPECT_EQ(slot(19), last_loaded());
}

TEST_F(MaterialReload, TheRegistrationEndsWithTheMaterial) {
    int ended = 0;
    made->set_listener_registration([&] { ++ended; });
    EXPECT_EQ(ended, 0);
    made.reset();
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace zel::graphics::rendering
