// Every shader the material builder can ask of the project's two material
// documents compiles as a pixel shader of model 6.0. Keys are made from
// builder-shaped material switches the way the builder makes them for each
// pass; keys whose texts are equal compile once.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/tests/shader_compiler_fixture.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/assets/material_shader_generator.hpp"
#include "engine/zel/graphics/assets/quesna_material_builder.hpp"
#include "engine/zel/graphics/assets/tests/material_test_support.hpp"

namespace zel::graphics::assets {
namespace {

using rendering::rendering_shader_type;

// The builder's keys of one material, pass by pass.
std::vector<material_pass_key> keys_of(const material_switches& m, const rendering::medium* medium, int samples,
                                       bool motion_vectors) {
    material_builder_settings settings;
    settings.sample_count = samples;
    settings.motion_vectors = motion_vectors;
    return material_pass_keys(m, medium, settings);
}

// The kinds of material the builder tells apart by surface and luminance,
// each with every transparency it allows, every texture-feature set, and
// the on-off switches cycled through all their combinations.
std::vector<material_switches> builder_materials() {
    struct kind {
        int surface;
        int luminance;
        bool planet;
        bool forced_double_sided;
        bool allows_transparency;
    };
    const kind kinds[] = {
        {1, 0, false, false, true},  // standard
        {1, 1, false, false, true},  // luminance
        {1, 2, false, false, true},  // portal
        {4, 3, true, false, true},   // planet
        {0, 0, false, false, false}, // depth only
        {3, 0, false, true, true},   // screen-space-reflection depth only
    };
    struct features {
        int bits;
        int channels;
        int blend_mode;
        bool extra_uvs;
    };
    const features texture_sets[] = {
        {1, 0, 0, false},  {2, 0, 0, false},  {4, 0, 0, false},  {2 | 4, 0, 0, false}, {8, 4, 1, false},
        {8, 0, 2, false},  {16, 3, 2, true},  {2 | 8, 2, 0, false}, {4 | 16, 1, 1, true}, {2 | 4 | 8, 4, 3, false},
    };
    std::vector<material_switches> out;
    unsigned toggles = 0;
    for (const kind& k : kinds)
        for (int transparency = 0; transparency <= (k.allows_transparency ? 2 : 0); ++transparency)
            for (const features& f : texture_sets) {
                material_switches m;
                m.surface = k.surface;
                m.luminance = k.luminance;
                m.planet = k.planet;
                m.transparency = transparency;
                m.texture_features = f.bits;
                m.channel_count = f.channels;
                m.blend_mode = f.blend_mode;
                m.extra_uvs = f.extra_uvs;
                m.alpha_test = (toggles >> 0) & 1;
                m.double_sided = k.forced_double_sided ? 1 : (toggles >> 1) & 1;
                m.uv_animation = (toggles >> 2) & 1;
                m.pom = (toggles >> 3) & 1;
                m.light_map = (toggles >> 4) & 1;
                toggles = (toggles + 7) % 32;  // visits all 32 combinations
                out.push_back(m);
            }
    return out;
}

class MaterialShaderCompilation : public ::testing::TestWithParam<rendering_shader_type> {};

TEST_P(MaterialShaderCompilation, EveryBuilderKeyCompilesToModel6) {
    symbol_table symbols;
    asset_loader loader(symbols, testing::project_content().string(), nullptr);
    const auto compiler = dx::testing::make_compiler();
    const testing::tagged_medium medium("medium");
    const testing::tagged_medium empty("emed");

    std::set<std::string> texts;
    std::set<std::string> functions;
    int keys = 0;
    for (const material_switches& m : builder_materials())
        for (const int samples : {1, 4})
            for (const rendering::medium* scene_medium : {static_cast<const rendering::medium*>(&medium),
                                                          static_cast<const rendering::medium*>(&empty)})
                for (const material_pass_key& k : keys_of(m, scene_medium, samples, samples == 1 || m.light_map)) {
                    if (k.pass != GetParam()) continue;
                    ++keys;
                    const auto document =
                        k.forward_document ? testing::forward_materials_document() : testing::materials_document();
                    const auto shader = make_material_shader(document, k.key, k.pass, loader, symbols, 8);
                    const material_function_selection s = select_material_functions(k.key, k.pass);
                    functions.insert({s.uv_animation, s.alpha_test, s.surface_shading, s.luminance, s.light_map,
                                      s.velocity, s.pom, s.visibility_function});
                    if (!texts.insert(shader->interface.code).second) continue;
                    try {
                        compiler->compile_shader(shader->interface.code, "PS", shader_type::pixel,
                                                 "material" + shader->name, compilation_warning_mode::warnings_are_errors,
                                                 compilation_profile_mode::fixed_shader_model_6);
                    } catch (const dx::compilation_error& e) {
                        ADD_FAILURE() << shader->name << " (pass " << static_cast<int>(k.pass) << "):\n"
                                      << e.what();
                        return;
                    }
                }
    EXPECT_GT(keys, 0);
    RecordProperty("keys", keys);
    RecordProperty("distinct_texts", static_cast<int>(texts.size()));
    std::cout << keys << " keys, " << texts.size() << " distinct texts, " << functions.size() << " functions\n";
}

INSTANTIATE_TEST_SUITE_P(Passes, MaterialShaderCompilation,
                         ::testing::Values(rendering_shader_type::depth, rendering_shader_type::gbuf,
                                           rendering_shader_type::oit, rendering_shader_type::forw,
                                           rendering_shader_type::vf, rendering_shader_type::ab,
                                           rendering_shader_type::abt, rendering_shader_type::rsm),
                         [](const auto& info) { return "pass" + std::to_string(static_cast<int>(info.param)); });

}  // namespace
}  // namespace zel::graphics::assets
