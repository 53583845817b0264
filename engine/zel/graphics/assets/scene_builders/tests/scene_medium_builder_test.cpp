// Which medium a scene gets, and the two medium shaders made once per
// renderer.
#include "engine/zel/graphics/assets/scene_builders/scene_medium_builder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/zel/graphics/assets/scene_builders/tests/scene_item_fixtures.hpp"
#include "engine/zel/graphics/rendering/camera/tests/camera_fixtures.hpp"

namespace zel::graphics::assets {
namespace {

// A medium that only says which kind it is and what it was made with.
struct recorded_medium : rendering::medium {
    recorded_medium(const char* kind, std::shared_ptr<const rendering::medium_shader> shader, float step_scale)
        : kind(kind), held(std::move(shader)), step_scale(step_scale) {}
    void update(float, rendering::view&) override {}
    void upload_constants(gpu_stream&) override {}
    const rendering::medium_shader& shader() const override { return *held; }
    bool is_active() const override { return false; }
    std::span<const shader_constant_table::entry> constant_updaters() override { return {}; }
    void bind_constants(command_list&, std::int32_t) override {}
    const char* name() const override { return kind; }
    const char* kind;
    std::shared_ptr<const rendering::medium_shader> held;
    float step_scale;
};

struct recording_media : medium_maker {
    std::shared_ptr<const rendering::medium_shader> make_brasket_medium_shader(asset_loader&) override {
        ++brasket_shaders;
        return std::make_shared<const rendering::medium_shader>(rendering::medium_shader{"brasket", "brasket"});
    }
    std::shared_ptr<rendering::medium> make_empty_medium(
        std::shared_ptr<const rendering::medium_shader> shader) override {
        return std::make_shared<recorded_medium>("empty", std::move(shader), 0.0f);
    }
    std::shared_ptr<rendering::medium> make_brasket_medium(symbol_table&,
                                                           std::shared_ptr<const rendering::medium_shader> shader,
                                                           float step_scale, device&) override {
        return std::make_shared<recorded_medium>("brasket", std::move(shader), step_scale);
    }
    int brasket_shaders = 0;
};

class SceneMediumBuilder : public ::testing::Test, protected rendering::testing::camera_scene {
protected:
    scene_medium_builder make_builder(int language) {
        return scene_medium_builder(loader, slots, options, symbols, language, *gpu.device, media);
    }
    medium_shader_slots slots;
    recording_media media;
    scenestore::parameter_collection root_parameters;
};

TEST_F(SceneMediumBuilder, NoBrasketKeyGivesTheEmptyMediumSharedAcrossScenes) {
    auto first = make_builder(1).build(root_parameters);
    EXPECT_STREQ(first->name(), "empty");
    const auto* shader = slots.empty_medium_shader.get();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(&first->shader(), shader);
    auto second = make_builder(1).build(root_parameters);
    EXPECT_EQ(&second->shader(), shader);
    EXPECT_EQ(media.brasket_shaders, 1);
    EXPECT_NE(shader->declarations.find("#define ZEL_EMPTY_MEDIUM\n"), std::string::npos);
    EXPECT_EQ(shader->declarations.rfind("#line 29", 0), 0u);
    EXPECT_EQ(shader->definitions.rfind("#line 81", 0), 0u);
}

TEST_F(SceneMediumBuilder, BrasketKeyGivesTheBrasketMediumWithTheStepScale) {
    testing::add(root_parameters, testing::group_parameter("zel_brasket_medium"));
    options.medium_step_scale = 0.5f;
    auto medium = make_builder(1).build(root_parameters);
    EXPECT_STREQ(medium->name(), "brasket");
    EXPECT_EQ(&medium->shader(), slots.brasket_medium_shader.get());
    EXPECT_FLOAT_EQ(static_cast<recorded_medium&>(*medium).step_scale, 0.5f);
    EXPECT_NE(slots.empty_medium_shader, nullptr);
}

TEST_F(SceneMediumBuilder, GlslEmptyMediumCommentsTheLineDirectivesAndDefinesTheTypes) {
    make_builder(0).build(root_parameters);
    const auto& shader = *slots.empty_medium_shader;
    EXPECT_EQ(shader.declarations.rfind("// #line 29", 0), 0u);
    EXPECT_EQ(shader.definitions.rfind("// #line 81", 0), 0u);
    EXPECT_EQ(shader.declarations.find("ZEL_EMPTY_MEDIUM"), std::string::npos);
    EXPECT_NE(shader.declarations.find("#define Medium_Sample float\n"), std::string::npos);
    EXPECT_NE(shader.definitions.find("Medium_Sample sample_"), std::string::npos);
    EXPECT_NE(shader.definitions.find("return vec3(1.0);"), std::string::npos);
}

TEST_F(SceneMediumBuilder, EveryFunctionIsDeclaredAndDefinedInBothLanguages) {
    const std::vector<std::string> functions{"Medium_GetInscattering",
                                             "Medium_GetPointLightTransmittance",
                                             "Medium_GetViewTransmittance",
                                             "Medium_GetPhase",
                                             "Medium_GetStepParticleTransmittance",
                                             "Medium_GetAccumulatedParticleTransmittance",
                                             "Medium_IntegrateViewRay"};
    for (const int language : {0, 1}) {
        const auto shader = make_empty_medium_shader(language);
        for (const auto& name : functions) {
            EXPECT_NE(shader.declarations.find(name + "("), std::string::npos) << name << ' ' << language;
            EXPECT_NE(shader.definitions.find(name + "("), std::string::npos) << name << ' ' << language;
        }
        // The view-ray integration exists for the light renderer only.
        for (const auto* text : {&shader.declarations, &shader.definitions})
            EXPECT_LT(text->find("#ifdef ZEL_LIGHT_RENDERER"), text->find("Medium_IntegrateViewRay"));
    }
}

}  // namespace
}  // namespace zel::graphics::assets
