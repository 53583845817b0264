// Get-or-create of assets by name: one object per name while it is held,
// one creation message per object, errors that say which asset failed.
#include "engine/zel/graphics/assets/asset_loader.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/assets/string_asset.hpp"
#include "engine/zel/graphics/assets/texture_2d_asset_loader.hpp"
#include "engine/zel/graphics/assets/tests/content_folder.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace zel::graphics::assets {

// An asset that needs no file: it logs while it is made and remembers the
// log's indentation at that moment.
struct probe_asset {
    explicit probe_asset(const std::string& asset_path, int argument = 0)
        : path(asset_path), argument(argument), indentation(logging::log_registry::instance().indentation()) {
        logging::log("making " + asset_path);
    }
    std::string path;
    int argument;
    std::int32_t indentation;
};

template <>
struct asset_type_name<probe_asset> {
    static constexpr const char* value = "class zel::graphics::assets::probe_asset";
};

// Stands in for the texture asset: made as the fetcher makes textures, and
// made to fail on demand with an error that already names its file.
struct failing_texture {
    failing_texture(const std::string& asset_path, const std::string& content_root,
                    const std::shared_ptr<parameter_node>& parameters, graphics::device* device)
        : path(asset_path), root(content_root), parameters(parameters), device(device) {
        if (fail)
            throw exceptions::any_error(std::make_shared<exceptions::file_path_context>(asset_path + ".dds"),
                                        "the texture could not be read");
    }
    static inline bool fail = false;
    std::string path;
    std::string root;
    std::shared_ptr<parameter_node> parameters;
    graphics::device* device;
};

template <>
struct asset_type_name<failing_texture> {
    static constexpr const char* value = "class zel::graphics::assets::texture_2d_asset";
};

namespace {

using testing::loader_fixture;

class AssetLoader : public ::testing::Test, protected loader_fixture {
protected:
    static std::vector<std::string> creation_lines(const zel::testing::log_capture& log) {
        std::vector<std::string> out;
        for (const std::string& m : log.messages())
            if (m.rfind("Creating ", 0) == 0) out.push_back(m);
        return out;
    }
};

TEST_F(AssetLoader, OneObjectPerNameWhileHeldAndANewOneAfterTheLastHolderLetGo) {
    content.write("texts/a.txt", "first");
    const zel::testing::log_capture log;
    const std::int32_t outer = logging::log_registry::instance().indentation();

    std::shared_ptr<string_asset> first = loader.load<string_asset>("texts/a.txt");
    std::shared_ptr<string_asset> again = loader.load<string_asset>("texts/a.txt");
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->text(), "first");
    EXPECT_EQ(first->path(), content.path_of("texts/a.txt"));
    EXPECT_EQ(creation_lines(log),
              std::vector<std::string>{"Creating class zel::graphics::assets::string_asset: texts/a.txt"});

    content.write("texts/a.txt", "second");
    first.reset();
    again.reset();
    const std::shared_ptr<string_asset> fresh = loader.load<string_asset>("texts/a.txt");
    EXPECT_EQ(fresh->text(), "second");
    EXPECT_EQ(creation_lines(log).size(), 2u);
    EXPECT_EQ(logging::log_registry::instance().indentation(), outer);
}

TEST_F(AssetLoader, MessagesLoggedDuringACreationAreIndented) {
    const zel::testing::log_capture log;
    const auto probe = loader.load<probe_asset>("models/x.geo", 7);
    EXPECT_EQ(probe->argument, 7);
    EXPECT_EQ(probe->path, content.path_of("models/x.geo"));
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[0].message, "Creating class zel::graphics::assets::probe_asset: models/x.geo");
    EXPECT_EQ(log.records()[1].message, "making " + probe->path);
    EXPECT_EQ(log.records()[1].indentation, log.records()[0].indentation + 1);
    EXPECT_EQ(logging::log_registry::instance().indentation(), log.records()[0].indentation);
}

TEST_F(AssetLoader, NamesAreCaseSensitiveKeys) {
    const zel::testing::log_capture log;
    const auto lower = loader.load<probe_asset>("a.png");
    const auto upper = loader.load<probe_asset>("A.png");
    EXPECT_NE(lower, upper);
    EXPECT_EQ(creation_lines(log).size(), 2u);
    // Each type has a collection of its own: the same name is another asset.
    content.write("a.png", "bytes");
    EXPECT_NE(static_cast<const void*>(loader.load<string_asset>("a.png").get()),
              static_cast<const void*>(lower.get()));
}

TEST_F(AssetLoader, ANullLogWritesNothingAndKeepsTheIndentation) {
    asset_loader quiet(symbols, content.root().string(), nullptr);
    EXPECT_EQ(quiet.log(), nullptr);
    const zel::testing::log_capture log;
    const std::int32_t outer = logging::log_registry::instance().indentation();
    const auto probe = quiet.load<probe_asset>("x");
    ASSERT_EQ(log.messages(), std::vector<std::string>{"making " + probe->path});
    EXPECT_EQ(probe->indentation, outer);
}

TEST_F(AssetLoader, AFailingCreationNamesTheAssetAndLeavesNoEntry) {
    zel::globals services;
    services.add(&loader);
    basic_texture_2d_asset_loader<failing_texture> textures(loader.options().parameters(), services);
    const std::int32_t outer = logging::log_registry::instance().indentation();

    failing_texture::fail = true;
    try {
        textures.texture("textures/wall.tex");
        FAIL() << "the creation should fail";
    } catch (const exceptions::any_error& error) {
        const auto& contexts = error.contexts();
        ASSERT_EQ(contexts.size(), 3u);
        EXPECT_EQ(contexts[0]->describe(), content.path_of("textures/wall.tex") + ".dds");
        const auto* name = dynamic_cast<const exceptions::file_path_context*>(contexts[1].get());
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->path(), "textures/wall.tex");
        EXPECT_EQ(contexts[2]->describe(), "Creating asset \"class zel::graphics::assets::texture_2d_asset\"");
    }
    failing_texture::fail = false;
    EXPECT_EQ(logging::log_registry::instance().indentation(), outer);
    EXPECT_TRUE(textures.textures().empty());
    ASSERT_NE(loader.registry().find_collection<failing_texture>(), nullptr);
    EXPECT_EQ(loader.registry().find_collection<failing_texture>()->find("textures/wall.tex"), nullptr);

    // The next request tries again; the fetcher keeps what it handed out.
    const auto texture = textures.texture("textures/wall.tex");
    EXPECT_EQ(textures.texture("textures/wall.tex"), texture);
    EXPECT_EQ(textures.textures().size(), 2u);
    EXPECT_EQ(texture->root, content.root().string());
    EXPECT_EQ(texture->parameters, loader.options().parameters());
    EXPECT_EQ(texture->device, nullptr);
    EXPECT_EQ(textures.full_path("a/../b.tex"), boost::filesystem::path(content.root().string()) / "a/../b.tex");
}

TEST_F(AssetLoader, TheFetcherNeedsARegisteredLoader) {
    const zel::globals empty;
    using fetcher = basic_texture_2d_asset_loader<failing_texture>;
    EXPECT_THROW(fetcher(loader.options().parameters(), empty), std::logic_error);
}

TEST_F(AssetLoader, ErrorsOfTheFileSystemCarryTheAssetName) {
    try {
        loader.load<string_asset>("missing/file.txt");
        FAIL() << "a missing file should fail";
    } catch (const exceptions::contextual_exception& error) {
        const auto& contexts = error.contexts();
        ASSERT_GE(contexts.size(), 2u);
        EXPECT_EQ(contexts[contexts.size() - 2]->describe(), "missing/file.txt");
        EXPECT_EQ(contexts.back()->describe(), "Creating asset \"class zel::graphics::assets::string_asset\"");
    }
    EXPECT_EQ(loader.registry().find_collection<string_asset>()->find("missing/file.txt"), nullptr);
}

TEST_F(AssetLoader, RegistryAndCollectionsCanBeDrivenDirectly) {
    asset_registry& registry = loader.registry();
    EXPECT_EQ(registry.find_collection("class zel::graphics::assets::probe_asset"), nullptr);
    asset_collection<probe_asset>& probes = registry.collection<probe_asset>();
    EXPECT_EQ(registry.find_collection("class zel::graphics::assets::probe_asset"), &probes);
    EXPECT_EQ(&registry.collection<probe_asset>(), &probes);

    const auto made = probes.create("scene.tl", registry.content_root(), nullptr, 3);
    EXPECT_EQ(loader.load<probe_asset>("scene.tl"), made);
    const auto other = std::make_shared<probe_asset>("elsewhere");
    probes.add("scene.tl", other);
    EXPECT_EQ(probes.find("scene.tl"), other);
    EXPECT_EQ(probes.find("unknown"), nullptr);
}

TEST_F(AssetLoader, OptionsHoldTheTestIdUnderItsSymbol) {
    const auto child = loader.options().parameters()->find(symbols.get("test_id"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->source(), loader.options().test_id_source());
    EXPECT_EQ(loader.options().test_id_source()->value(), "demo_high");
    loader.options().test_id_source()->set_value("benchmark_low");
    EXPECT_EQ(loader.options().test_id_source()->value(), "benchmark_low");
    EXPECT_EQ(loader.options().parameters()->children().size(), 1u);
}

TEST(AssetPath, ResolvesAgainstTheRootWithForwardSlashes) {
    const boost::filesystem::path root("/content/root");
    EXPECT_EQ(asset_path(root, "shaders/a.zelasset"), "/content/root/shaders/a.zelasset");
    EXPECT_EQ(asset_path(root, "shaders\\light\\a.zelasset"), "/content/root/shaders/light/a.zelasset");
    EXPECT_EQ(asset_path(root, "a/../b/./c.txt"), "/content/root/b/c.txt");
    EXPECT_EQ(asset_path("relative", "x.txt"), (std::filesystem::current_path() / "relative/x.txt").string());
}

}  // namespace
}  // namespace zel::graphics::assets
