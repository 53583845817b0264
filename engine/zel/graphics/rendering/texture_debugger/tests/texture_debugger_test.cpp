#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/zel/graphics/framebuffer_desc.hpp"
#include "engine/zel/graphics/rendering/render_target.hpp"
#include "engine/zel/graphics/rendering/texture_debugger/texture_debugger.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/tools/tests/tool_fixture.hpp"
#include "engine/zel/graphics/tools/texture_rectangle_tool.hpp"
#include "engine/zel/logging/log_listener.hpp"
#include "engine/zel/logging/log_registry.hpp"

namespace zel::graphics::rendering {
namespace {

using tools::testing::calls_of;
using tools::testing::methods;
using tools::testing::word_text;

struct collected_log : logging::log_listener {
    void on_record(const logging::log_record& r) override {
        std::lock_guard guard(lock);
        messages.push_back(r.message);
    }
    std::mutex lock;
    std::vector<std::string> messages;
};

class TextureDebugger : public ::testing::Test {
protected:
    TextureDebugger() {
        for (int i = 0; i < 17; ++i)
            textures.push_back(std::make_unique<texture>(
                *d.device, 1,
                texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource, 8, 8, 0, 1, 1), 192,
                resource_clear_value{}, -1, 0));
        output = std::make_unique<texture>(
            *d.device, 1,
            texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource | texture_desc::render_target, 64,
                         64, 0, 1, 1),
            4, resource_clear_value{}, -1, 0);
        output_framebuffer = make_framebuffer(*d.device, *output);
        target.texture = output.get();
        target.framebuffer = output_framebuffer.get();
        debugger.set_viewport(viewport(0.0f, 0.0f, 64.0f, 64.0f));
    }

    std::vector<std::string> draw(std::int32_t number) {
        d.options.debug_texture_number = number;
        return d.record([&](command_list& list) { debugger.draw(list, target); });
    }
    // The placement words (offset and size) of every rectangle drawn.
    static std::vector<std::string> placements(const std::vector<std::string>& calls) {
        std::vector<std::string> out;
        for (const std::string& c : calls_of(calls, "SetGraphicsRoot32BitConstants"))
            if (c.rfind("SetGraphicsRoot32BitConstants(2, 8, 0, {", 0) == 0)
                out.push_back(c.substr(std::string("SetGraphicsRoot32BitConstants(2, 8, 0, {").size(), 35));
        return out;
    }
    static std::string placement(float x, float y, float size) {
        return word_text(x) + " " + word_text(y) + " " + word_text(size) + " " + word_text(size);
    }
    static std::size_t count(const std::vector<std::string>& calls, const std::string& method) {
        return calls_of(calls, method).size();
    }

    tools::testing::tool_device d;
    tools::texture_rectangle_tool tool{*d.device, d.symbols, d.options};
    texture_debugger debugger{*d.device, nullptr, 5, d.options, tool};
    std::vector<std::unique_ptr<texture>> textures;
    std::unique_ptr<texture> output;
    std::unique_ptr<framebuffer> output_framebuffer;
    render_target target;
};

TEST_F(TextureDebugger, GroupsDrawSquareGridsRowByRow) {
    const struct {
        int slots;
        int columns;
    } cases[] = {{1, 1}, {2, 2}, {4, 2}, {5, 3}, {9, 3}, {10, 4}, {16, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slots);
        for (int i = 0; i < c.slots; ++i) debugger.set_texture(7 + i, *textures[i], 192, 2, 4, 0);
        const auto calls = draw(2);
        EXPECT_EQ(count(calls, "DrawInstanced"), static_cast<std::size_t>(c.slots));
        const float cell = 1.0f / static_cast<float>(c.columns);
        std::vector<std::string> expected;
        float x = 0.0f, y = 0.0f;
        for (int i = 0; i < c.slots; ++i) {
            expected.push_back(placement(x, y, cell));
            if ((i + 1) % c.columns == 0) {
                x = 0.0f;
                y += cell;
            } else {
                x += cell;
            }
        }
        EXPECT_EQ(placements(calls), expected);
        // Drawing empties the group for the next frame's registration.
        EXPECT_EQ(debugger.group(2)->size(), 0u);
    }
}

TEST_F(TextureDebugger, OneSlotCoversTheViewportAfterTheClear) {
    debugger.set_texture(12, *textures[0], 192, 0, 4, 0);
    const auto calls = draw(12);
    const auto order = methods(calls);
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], "RSSetViewports");
    EXPECT_EQ(order[1], "RSSetScissorRects");
    EXPECT_EQ(order[2], "OMSetRenderTargets");
    EXPECT_EQ(order[3], "ClearRenderTargetView");
    EXPECT_EQ(placements(calls), std::vector<std::string>{placement(0.0f, 0.0f, 1.0f)});
}

TEST_F(TextureDebugger, NumbersThatNameNothingOnlyClear) {
    debugger.set_texture(12, *textures[0], 192, 3, 4, 0);
    draw(3);  // group 3 is empty from here on
    for (std::int32_t number : {0, 3, 20, 64, 100, -1}) {
        SCOPED_TRACE(number);
        const auto calls = draw(number);
        EXPECT_EQ(count(calls, "DrawInstanced"), 0u);
        EXPECT_EQ(count(calls, "ClearRenderTargetView"), 1u);
    }
}

TEST_F(TextureDebugger, SettingTheSameTextureAgainChangesOnlyTheState) {
    debugger.set_texture(20, *textures[0], 192, 0, 1, 2);
    const resource_table* table = debugger.slot_at(20).table.get();
    debugger.set_texture(20, *textures[0], 4, 0, 1, 2);
    EXPECT_EQ(debugger.slot_at(20).table.get(), table);
    EXPECT_EQ(debugger.slot_at(20).state, 4u);
    debugger.set_texture(20, *textures[0], 4, 0, 2, 2);  // another channel
    EXPECT_NE(debugger.slot_at(20).table.get(), table);
    table = debugger.slot_at(20).table.get();
    debugger.set_texture(20, *textures[1], 4, 0, 2, 2);  // another texture
    EXPECT_NE(debugger.slot_at(20).table.get(), table);
    EXPECT_EQ(debugger.slot_at(20).texture, textures[1].get());
    EXPECT_THROW(debugger.set_texture(64, *textures[0], 192, 0, 4, 0), graphics_error);
}

TEST_F(TextureDebugger, OnlyStatesOtherThanShaderResourceAreTransitionedAroundTheDraw) {
    const struct {
        resource_state state;
        std::size_t barriers;
    } cases[] = {{128, 0}, {192, 0}, {4, 2}, {8, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        debugger.set_texture(30, *textures[0], c.state, 0, 4, 0);
        const auto calls = draw(30);
        const auto barriers = calls_of(calls, "ResourceBarrier");
        ASSERT_EQ(barriers.size(), c.barriers);
        if (c.barriers == 0) continue;
        const auto order = methods(calls);
        EXPECT_EQ(order[4], "ResourceBarrier");
        EXPECT_EQ(order.back(), "ResourceBarrier");
        EXPECT_NE(barriers[0].find(" 4294967295 " + std::to_string(c.state) + "->128"), std::string::npos) << barriers[0];
        EXPECT_NE(barriers[1].find(" 4294967295 128->" + std::to_string(c.state)), std::string::npos) << barriers[1];
    }
}

TEST_F(TextureDebugger, AChannelMasksTheOthersAndKeepsItsThreeExtraFlags) {
    // Bits 1 to 7 are the rectangle tool's seven switches, in order.
    debugger.set_texture(40, *textures[0], 192, 0, 2, 0xFE);
    auto constants = calls_of(draw(40), "SetGraphicsRoot32BitConstants");
    ASSERT_EQ(constants.size(), 3u);
    EXPECT_EQ(constants[1], "SetGraphicsRoot32BitConstants(3, 4, 0, {" + word_text(0.0f) + " " + word_text(0.0f) +
                                " " + word_text(1.0f) + " " + word_text(0.0f) + "})");
    EXPECT_EQ(constants[2], "SetGraphicsRoot32BitConstants(3, 8, 4, {" + word_text(1.0f) +
                                " 00000001 00000001 00000001 00000001 00000001 00000001 00000001})");
    // All channels: no mask, and bits 1, 5 and 7 are not passed.
    debugger.set_texture(40, *textures[0], 192, 0, 4, 0xFE);
    constants = calls_of(draw(40), "SetGraphicsRoot32BitConstants");
    ASSERT_EQ(constants.size(), 2u);
    EXPECT_EQ(constants[1], "SetGraphicsRoot32BitConstants(3, 8, 4, {" + word_text(1.0f) +
                                " 00000000 00000001 00000001 00000001 00000000 00000001 00000000})");
}

TEST_F(TextureDebugger, AGroupKeepsThirtyTwoSlotsAndLogsTheExcessOnce) {
    auto log = std::make_shared<collected_log>();
    logging::log_registry::instance().add_listener(log);
    for (int frame = 0; frame < 2; ++frame) {
        for (int i = 0; i < 40; ++i) debugger.set_texture(7 + (i % 17), *textures[i % 17], 192, 9, 4, 0);
        ASSERT_EQ(debugger.group(9)->size(), texture_debugger::group_capacity);
        const auto calls = draw(9);
        EXPECT_EQ(count(calls, "DrawInstanced"), 32u);
        // 32 slots make a grid of six columns.
        EXPECT_EQ(placements(calls)[6], placement(0.0f, 1.0f / 6.0f, 1.0f / 6.0f));
    }
    logging::log_registry::instance().remove_listener(log);
    std::size_t warnings = 0;
    for (const auto& m : log->messages) warnings += m.find("holds at most 32 slots") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
}

}  // namespace
}  // namespace zel::graphics::rendering
