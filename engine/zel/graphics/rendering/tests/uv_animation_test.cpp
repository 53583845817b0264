// The flip-book animation of a texture atlas: which tile shows when, the
// shuffled order, atlases without tiles, and its shader constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "engine/zel/graphics/constant_writer.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/rendering/tests/material_input_fixtures.hpp"
#include "engine/zel/graphics/rendering/uv_animation_parameters.hpp"
#include "engine/zel/graphics/rendering/uv_animation_shader_inputs.hpp"
#include "engine/zel/tests/error_message.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace zel::graphics::rendering {
namespace {

using testing::value_node;
using float2 = math::vector<float, 2>;

struct atlas {
    int tile_x = 4;
    int tile_y = 2;
    float fps = 10.0f;
    int loop = 1;
    bool random = false;
};

class UVAnimation : public ::testing::Test {
protected:
    value_node node_for(const atlas& a) {
        value_node node(symbols);
        node.set("tile_x", a.tile_x).set("tile_y", a.tile_y).set("fps", a.fps).set("loop", a.loop).set("random", a.random);
        return node;
    }

    // The offsets shown by updates every 0.05 s from 0, each new one once.
    static std::vector<float2> distinct_offsets(uv_animation_parameters& animation, int updates) {
        std::vector<float2> shown;
        for (int i = 0; i < updates; ++i) {
            animation.update(0.05f * static_cast<float>(i));
            if (shown.empty() || shown.back() != animation.uv_offset()) shown.push_back(animation.uv_offset());
        }
        return shown;
    }

    symbol_table symbols;
};

TEST_F(UVAnimation, ShowsEveryTileOncePerLoop) {
    const std::vector<float2> all_tiles = {{{0, 0}},     {{0.25f, 0}},   {{0.5f, 0}},   {{0.75f, 0}},
                                           {{0, 0.5f}},  {{0.25f, 0.5f}}, {{0.5f, 0.5f}}, {{0.75f, 0.5f}}};
    {
        auto node = node_for({});
        uv_animation_parameters once(symbols, node.shared());
        EXPECT_EQ(distinct_offsets(once, 80), all_tiles);  // then it stays on the last tile
        EXPECT_EQ(once.uv_offset(), (float2{{0.75f, 0.5f}}));
        EXPECT_EQ(once.uv_scale(), (float2{{0.25f, 0.5f}}));
        EXPECT_EQ(once.completed_loops(), 1);
    }
    {
        auto node = node_for({.loop = 0});
        uv_animation_parameters forever(symbols, node.shared());
        std::vector<float2> expected = all_tiles;
        expected.insert(expected.end(), all_tiles.begin(), all_tiles.end());
        // Back to (0, 0) after the last tile.
        std::vector<float2> shown = distinct_offsets(forever, 60);
        ASSERT_GE(shown.size(), expected.size());
        shown.resize(expected.size());
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(UVAnimation, SwitchesOnlyWhenMoreThanAFrameHasPassed) {
    auto node = node_for({});
    uv_animation_parameters animation(symbols, node.shared());
    animation.update(0.0f);  // the first update switches at once, to tile 0
    EXPECT_EQ(animation.last_switch_time(), 0.0f);
    EXPECT_EQ(animation.uv_offset(), (float2{{0, 0}}));
    animation.update(0.1f);  // exactly 1 / fps later
    EXPECT_EQ(animation.last_switch_time(), 0.0f);
    EXPECT_EQ(animation.uv_offset(), (float2{{0, 0}}));
    animation.update(0.1001f);
    EXPECT_EQ(animation.uv_offset(), (float2{{0.25f, 0}}));
}

TEST_F(UVAnimation, RandomOrderIsAPermutationShuffledEachPass) {
    auto node = node_for({.loop = 1, .random = true});
    uv_animation_parameters animation(symbols, node.shared());
    const int tiles = 8;
    std::vector<int> expected(tiles);
    std::iota(expected.begin(), expected.end(), 0);

    // The first switch shows tile 0; the tiles picked for the switches after
    // it come in runs of eight that show each tile once. A random animation
    // never stops, whatever its loop count.
    std::vector<std::vector<int>> passes;
    std::vector<int> pass;
    for (int i = 0; i < 20 * tiles; ++i) {
        animation.update(0.2f * static_cast<float>(i));
        pass.push_back(animation.current_tile());
        if (static_cast<int>(pass.size()) == tiles) {
            std::vector<int> sorted = pass;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, expected) << "pass " << passes.size();
            passes.push_back(pass);
            pass.clear();
        }
    }
    ASSERT_EQ(passes.size(), 20u);
    // Twenty shuffles of eight tiles all alike would be a 1 in 40320^19
    // chance.
    EXPECT_GT(std::set<std::vector<int>>(passes.begin(), passes.end()).size(), 1u);
    EXPECT_EQ(animation.completed_loops(), 0);
}

TEST_F(UVAnimation, AChangedTileCountRebuildsTheOrder) {
    auto node = node_for({.loop = 0, .random = true});
    uv_animation_parameters animation(symbols, node.shared());
    float time = 0.0f;
    for (int i = 0; i < 6; ++i, time += 0.2f) animation.update(time);  // the cursor deep into eight tiles
    EXPECT_EQ(animation.permutation().size(), 8u);
    node.source<int>("tile_x")->set_value(1);
    for (int i = 0; i < 10; ++i, time += 0.2f) {
        animation.update(time);
        EXPECT_LT(animation.current_tile(), 2);
    }
    std::vector<int> order = animation.permutation();
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

TEST_F(UVAnimation, AnAtlasWithoutTilesShowsTheWholeTextureAndSaysSoOnce) {
    const atlas cases[] = {{.tile_x = 0}, {.tile_y = 0}, {.tile_x = -3}, {.tile_x = 0, .random = true},
                           {.tile_x = 0, .tile_y = 0, .random = true}};
    for (const atlas& a : cases) {
        SCOPED_TRACE(std::to_string(a.tile_x) + " x " + std::to_string(a.tile_y));
        auto node = node_for(a);
        uv_animation_parameters animation(symbols, node.shared(), "rock");
        const zel::testing::log_capture log;
        for (int i = 0; i < 5; ++i) {
            animation.update(0.3f * static_cast<float>(i));
            EXPECT_EQ(animation.uv_scale(), (float2{{1, 1}}));
            EXPECT_EQ(animation.uv_offset(), (float2{{0, 0}}));
        }
        ASSERT_EQ(log.messages().size(), 1u);
        EXPECT_NE(log.messages()[0].find("\"rock\""), std::string::npos) << log.messages()[0];
        // Once the atlas has tiles again the animation runs.
        node.source<int>("tile_x")->set_value(2);
        node.source<int>("tile_y")->set_value(2);
        animation.update(10.0f);
        EXPECT_EQ(animation.uv_scale(), (float2{{0.5f, 0.5f}}));
    }
}

TEST_F(UVAnimation, OnlyANodeWithTileXAnimates) {
    value_node plain(symbols);
    plain.set("fps", 10.0f);
    uv_animation_parameters off(symbols, plain.shared());
    EXPECT_FALSE(off.enabled());
    off.update(1.0f);
    EXPECT_EQ(off.uv_scale(), (float2{{1, 1}}));
    EXPECT_EQ(off.parameters().size(), 5u);

    auto partial = node_for({});
    partial.remove("fps");
    EXPECT_EQ(zel::testing::error_message([&] { uv_animation_parameters(symbols, partial.shared()); }),
              "Parameter \"fps\" not found.");
}

// The animation's shader constants.
class UVAnimationInputs : public UVAnimation {
protected:
    static float2 written(shader_constant_updater& u) {
        float2 v{};
        constant_writer w(reinterpret_cast<std::uint8_t*>(&v), sizeof v);
        u.write(w);
        return v;
    }
    shader_constant_updater& constant(uv_animation_shader_inputs& inputs, const char* name) {
        shader_constant_updater* u = inputs.updaters().find(symbols.get(name));
        EXPECT_NE(u, nullptr) << name;
        return *u;
    }
};

TEST_F(UVAnimationInputs, TimeGoingBackRestartsTheAnimation) {
    auto node = node_for({});
    uv_animation_shader_inputs inputs(symbols, node.shared());
    ASSERT_EQ(inputs.updaters().size(), 2u);
    EXPECT_EQ(written(constant(inputs, "UVScale")), (float2{{0, 0}}));  // until the first update
    EXPECT_EQ(written(constant(inputs, "UVOffset")), (float2{{0, 0}}));

    for (const float t : {5.0f, 5.2f, 5.4f}) inputs.update(t);
    EXPECT_EQ(inputs.animation().current_tile(), 3);
    inputs.update(1.0f);  // backwards: tile 0 again, switched at once
    EXPECT_EQ(inputs.animation().last_switch_time(), 1.0f);
    EXPECT_EQ(written(constant(inputs, "UVOffset")), (float2{{0, 0}}));
    EXPECT_EQ(written(constant(inputs, "UVScale")), (float2{{0.25f, 0.5f}}));
    EXPECT_EQ(inputs.animation().current_tile(), 1);
}

TEST_F(UVAnimationInputs, WithoutAnimationTheConstantsShowTheWholeTexture) {
    value_node plain(symbols);
    uv_animation_shader_inputs inputs(symbols, plain.shared());
    inputs.update(0.5f);
    auto& scale = constant(inputs, "UVScale");
    auto& offset = constant(inputs, "UVOffset");
    EXPECT_TRUE(scale.is_dirty());
    EXPECT_EQ(written(scale), (float2{{1, 1}}));
    EXPECT_EQ(written(offset), (float2{{0, 0}}));
    EXPECT_FALSE(offset.is_dirty());  // (0, 0) was already its value
    inputs.update(0.7f);
    EXPECT_FALSE(scale.is_dirty());
    EXPECT_FALSE(offset.is_dirty());
}

}  // namespace
}  // namespace zel::graphics::rendering
