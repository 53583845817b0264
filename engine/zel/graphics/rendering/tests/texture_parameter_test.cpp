// Texture parameters named by scene-store text parameters: the asset path
// asked of the loading context, and the errors for missing, wrong and empty
// names.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/rendering/texture_parameter.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace {

namespace ss = zel::scenestore;
using zel::graphics::parameter_changed;
using zel::graphics::texture;
using namespace zel::graphics::rendering;

ss::parameter_collection scene_parameters() {
    ss::parameter_collection c;
    c.insert(c.end(), std::make_shared<ss::parameter_node>("diffuse", "textures/brick.png"));
    c.insert(c.end(), std::make_shared<ss::parameter_node>("empty", ""));
    auto number = ss::make_parameter_node();
    number->name = "count";
    number->set_source(std::make_shared<ss::constant_value_source<int>>(3));
    c.insert(c.end(), number);
    auto group = ss::make_parameter_node();
    group->name = "group";
    c.insert(c.end(), group);
    return c;
}

TEST(TextureParameter, AssetPathsReplaceTheExtension) {
    const struct {
        const char* text;
        const char* path;
    } cases[] = {
        {"textures/brick.png", "textures/brick.zelasset"},
        {"brick", "brick.zelasset"},
        {"a.b/brick.dds", "a.b/brick.zelasset"},
        {"maps\\v1.2\\rock", "maps/v1.2/rock.zelasset"},  // a dot in a folder is no extension
        {"maps\\rock.tga", "maps/rock.zelasset"},
    };
    for (const auto& c : cases) EXPECT_EQ(texture_asset_path(c.text).generic_string(), c.path) << c.text;
}

TEST(TextureParameter, TextParametersAreRequiredByName) {
    const ss::parameter_collection c = scene_parameters();
    EXPECT_EQ(string_parameter_value(c, "diffuse"), "textures/brick.png");
    EXPECT_EQ(string_parameter_value(c, "empty"), "");
    const struct {
        const char* name;
        const char* message;
    } failures[] = {
        {"missing", "Parameter \"missing\" not found"},
        {"empty", "Parameter \"empty\" has an invalid value"},
    };
    for (const auto& f : failures)
        EXPECT_EQ(zel::testing::error_message([&] { required_string_parameter(c, f.name); }), f.message) << f.name;
    // A parameter of another type, or one only grouping others, has no text.
    EXPECT_THROW(required_string_parameter(c, "count"), ss::incompatible_value_exception);
    EXPECT_THROW(required_string_parameter(c, "group"), ss::incompatible_value_exception);
}

// Stand-ins for loaded textures: distinct addresses that are only compared,
// never used, so no device is needed.
struct fake_textures {
    std::shared_ptr<texture> at(std::size_t i) {
        return std::shared_ptr<texture>(std::shared_ptr<texture>(), reinterpret_cast<texture*>(&storage[i]));
    }
    alignas(texture) std::byte storage[2][sizeof(texture)];
};

TEST(TextureParameter, AsksTheLoadingContextForTheAssetAndFollowsItsSource) {
    const ss::parameter_collection c = scene_parameters();
    fake_textures fakes;
    std::vector<std::filesystem::path> asked;
    const texture_asset_loader load = [&](const std::filesystem::path& path) {
        asked.push_back(path);
        return fakes.at(0);
    };
    auto p = texture_parameter(c, load, "diffuse");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].generic_string(), "textures/brick.zelasset");
    ASSERT_TRUE(p.source());
    EXPECT_EQ(p.source()->value(), fakes.at(0));
    EXPECT_FALSE(p.node());

    // The parameter observes its source: a change of the texture reaches the
    // parameter's observers.
    struct counter : zel::observer<parameter_changed> {
        void notify(const parameter_changed&) override { ++count; }
        int count = 0;
    } told;
    zel::observation<parameter_changed> watch(&told, &p.changed_observable());
    using texture_source = zel::graphics::basic_parameter_source<std::shared_ptr<texture>>;
    auto source = std::dynamic_pointer_cast<texture_source>(p.source());
    ASSERT_TRUE(source);
    source->set_value(fakes.at(0));  // the same texture
    EXPECT_EQ(told.count, 0);
    source->set_value(fakes.at(1));
    EXPECT_EQ(told.count, 1);

    // Nothing is asked when the name is missing or empty.
    EXPECT_THROW(texture_parameter(c, load, "empty"), ss::parameter_value_invalid_exception);
    EXPECT_THROW(texture_parameter(c, load, "nothing"), ss::parameter_not_found_exception);
    EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
