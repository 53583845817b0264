// An item's transformation shader collection: which passes its material
// asks for, how displaced slots are filled, what items share, and the
// progress it reports.
#include "engine/zel/graphics/assets/deferred_renderer_transformation_shader_builder.hpp"

#include <gtest/gtest.h>

#include <set>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/rendering/rendering_caches.hpp"
#include "engine/zel/graphics/rendering/tests/fake_rendering_objects.hpp"
#include "engine/zel/progress_report.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::assets {
namespace {

using rendering::rendering_shader_type;
using rendering::testing::arguments_of;

struct step_counter : zel::progress_report {
    void refresh() override {}
    void advance(std::uint64_t count) override { steps += count; }
    void message(const std::string&) override { ++steps; }
    std::uint64_t steps = 0;
};

// The slots of a set that hold a shader.
std::set<std::size_t> filled(const rendering::transformation_shader_set& set) {
    std::set<std::size_t> out;
    for (std::size_t i = 0; i < set.size(); ++i)
        if (set[i]) out.insert(i);
    return out;
}

class TransformationShaderBuilder : public ::testing::Test {
protected:
    TransformationShaderBuilder() {
        context.caches = &caches;
        context.progress = &progress;
        context.transformer = caches.static_transformer().get();
    }

    std::shared_ptr<rendering::transformation_shader_collection> build() {
        std::shared_ptr<rendering::transformation_shader_collection> out;
        builder.build(out, context, tessellation);
        return out;
    }

    dx::testing::device_fixture gpu{1};
    symbol_table symbols;
    rendering::testing::fake_rendering_object_factory factory;
    rendering::rendering_caches caches{*gpu.device, symbols, factory};
    deferred_renderer_transformation_shader_builder builder;
    step_counter progress;
    transformation_shader_build_context context;
    std::shared_ptr<rendering::tessellation> tessellation;
};

TEST_F(TransformationShaderBuilder, TheMaterialChoosesThePassesAndProgressCountsThem) {
    struct pass_case {
        bool gbuffer_only;
        std::uint32_t extra_passes;
        std::set<std::size_t> slots;
    };
    const pass_case cases[] = {
        {true, 1, {3}},
        {false, 0, {0, 3, 5, 9}},
        {false, 6, {0, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slots.size());
        context.material.gbuffer_only = c.gbuffer_only;
        context.material.extra_passes = c.extra_passes;
        progress.steps = 0;
        const auto collection = build();
        EXPECT_EQ(filled(collection->regular), c.slots);
        EXPECT_EQ(filled(collection->displaced), c.slots);
        EXPECT_EQ(progress.steps, 1 + 2 * c.slots.size());
    }
    EXPECT_EQ(progress.steps, 17u);  // the full item last
    const auto options = builder.options();
    EXPECT_FALSE(options.variant_n8);
    EXPECT_TRUE(options.variant_n10);
}

TEST_F(TransformationShaderBuilder, DisplacedSlotsShareTheRegularShaderOnlyWithoutDisplacement) {
    context.material.extra_passes = 1;
    const auto plain = build();
    for (std::size_t slot : filled(plain->regular)) EXPECT_EQ(plain->displaced[slot], plain->regular[slot]);

    context.tessellation.mode = rendering::detail_tessellation;
    const auto displaced = build();
    for (std::size_t slot : filled(displaced->regular)) {
        SCOPED_TRACE(slot);
        ASSERT_NE(displaced->displaced[slot], displaced->regular[slot]);
        const auto& made = arguments_of(displaced->displaced[slot]);
        EXPECT_TRUE(made.vertex_displacement);
        EXPECT_EQ(made.pass_entry, tessellation->displaced_entry(static_cast<rendering_shader_type>(slot)));
        EXPECT_EQ(made.name.find("_vsdisp"), made.name.size() - 7) << made.name;
    }
    EXPECT_EQ(factory.tessellation_displacements.back(), true);
}

TEST_F(TransformationShaderBuilder, ItemsWithEqualKeysShareEveryShader) {
    // One tessellation object serves both items, as it does for items
    // whose tessellation entries are the same.
    const auto shared_tessellation = std::make_shared<rendering::testing::fake_tessellation>();
    struct one_tessellation : rendering::testing::fake_rendering_object_factory {
        std::shared_ptr<rendering::tessellation> tessellation;
        std::shared_ptr<rendering::tessellation> make_tessellation(const rendering::tessellation_input*,
                                                                   const rendering::item_material_settings&,
                                                                   const rendering::tessellation_settings&) override {
            return tessellation;
        }
    } same;
    same.tessellation = shared_tessellation;
    rendering::rendering_caches shared_caches(*gpu.device, symbols, same);
    context.caches = &shared_caches;
    context.transformer = shared_caches.static_transformer().get();
    context.material = {(1u << 1) | (1u << 4), 3, 1, false};

    const auto first = build();
    const auto second = build();
    EXPECT_EQ(first->regular, second->regular);
    EXPECT_EQ(first->displaced, second->displaced);
    const auto& made = arguments_of(first->regular[3]);
    EXPECT_TRUE(made.material_flag_1);
    EXPECT_TRUE(made.material_flag_4);
    EXPECT_TRUE(made.planet);
    EXPECT_EQ(made.name, "gbuf_staticr3_n10_planet");

    // Another item flag is another set of shaders.
    context.item_flag = true;
    const auto flagged = build();
    EXPECT_NE(flagged->regular[3], first->regular[3]);
    EXPECT_TRUE(arguments_of(flagged->regular[3]).item_flag);
}

TEST_F(TransformationShaderBuilder, OnlyTheSkinnedGBufferKeyCarriesTheSkinnedFlag) {
    context.material.extra_passes = 1;
    for (const auto* item : {caches.skinning_transformer().get(), caches.static_transformer().get()}) {
        context.transformer = item;
        const auto collection = build();
        for (std::size_t slot : filled(collection->regular))
            EXPECT_EQ(arguments_of(collection->regular[slot]).skinned_gbuffer, item->name() == "skinned" && slot == 3)
                << item->name() << " slot " << slot;
    }
}

TEST_F(TransformationShaderBuilder, AFailingShaderLeavesTheCollectionUnmade) {
    std::shared_ptr<rendering::transformation_shader_collection> out;
    factory.fail_next_shader = true;
    EXPECT_THROW(builder.build(out, context, tessellation), graphics_error);
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(tessellation, nullptr);
}

}  // namespace
}  // namespace zel::graphics::assets
