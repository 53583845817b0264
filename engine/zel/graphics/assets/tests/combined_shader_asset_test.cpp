// Combined shader assets: which names they list, when they read their
// sources, and which changes reach their owner.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/zel/graphics/assets/combined_shader_asset.hpp"
#include "engine/zel/graphics/assets/tests/content_folder.hpp"

namespace zel::graphics::assets {
namespace {

using testing::loader_fixture;

class CombinedShaderAsset : public ::testing::Test, protected loader_fixture {
protected:
    // Three sources on disk and an asset listing them in order, counting its
    // change calls.
    CombinedShaderAsset() {
        write_sources("1");
        for (const char* path : {"library/view.shader", "library/view_constants.shader", "fluid/smoothing.shader"})
            asset.add_source(path);
        asset.set_change_callback([this] { ++changes; });
    }
    void write_sources(const std::string& version) {
        content.write("library/view.hlsl", "view " + version + "\n");
        content.write("library/view_constants.hlsl", "constants " + version + "\n");
        content.write("fluid/smoothing.hlsl", "smoothing " + version + "\n");
    }
    static std::string joined(const std::string& version) {
        return "view " + version + "\nconstants " + version + "\nsmoothing " + version + "\n";
    }
    void notify(const std::string& path) {
        for (asset_listener* listener : loader.listeners()) listener->on_asset_changed(nullptr, path);
    }

    combined_shader_asset asset{loader, true};
    int changes = 0;
};

TEST_F(CombinedShaderAsset, ListsNamesKeyedAsTheLoaderKeysThem) {
    const struct {
        const char* added;
        const char* listed;
        const char* file;
    } table[] = {
        {"noext", "noext.zelasset", "noext.hlsl"},
        {"fluid/filter.shader", "fluid/filter.zelasset", "fluid/filter.hlsl"},
        // A dot in a folder name is no extension.
        {"v1.2/flow", "v1.2/flow.zelasset", "v1.2/flow.hlsl"},
        {"v1.2/flow.shader", "v1.2/flow.zelasset", "v1.2/flow.hlsl"},
        {"a.b.c", "a.b.zelasset", "a.b.hlsl"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.added);
        content.write(row.file, std::string("text of ") + row.file);
        combined_shader_asset one(loader, true);
        one.add_source(row.added);
        EXPECT_EQ(one.sources(), std::vector<std::string>{row.listed});
        EXPECT_EQ(one.source(), std::string("text of ") + row.file);
    }
}

TEST_F(CombinedShaderAsset, LoadsOnceUntilAListedAssetChanges) {
    EXPECT_EQ(asset.source(), joined("1"));
    write_sources("2");
    // Loaded once: the disk is not read again.
    EXPECT_EQ(asset.source(), joined("1"));
    EXPECT_EQ(changes, 0);

    // Either separator names the same asset; every source is read again.
    notify("library\\view_constants.zelasset");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(asset.source(), joined("2"));
}

TEST_F(CombinedShaderAsset, AnUnlistedChangeTouchesNothing) {
    EXPECT_EQ(asset.source(), joined("1"));
    write_sources("2");
    for (const char* path : {"library/view.hlsl", "library/other.zelasset", "view.zelasset", "fluid"}) notify(path);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(asset.source(), joined("1"));
}

TEST_F(CombinedShaderAsset, AFailedLookupKeepsNoPartialText) {
    std::filesystem::remove(content.root() / "fluid/smoothing.hlsl");
    EXPECT_ANY_THROW(asset.source());
    content.write("fluid/smoothing.hlsl", "smoothing 1\n");
    EXPECT_EQ(asset.source(), joined("1"));
}

TEST_F(CombinedShaderAsset, RegistersOnceAndEndsItsRegistrationWhenDestroyed) {
    const auto registrations = [this](const asset_listener* listener) {
        return std::count(loader.listeners().begin(), loader.listeners().end(), listener);
    };
    EXPECT_EQ(registrations(&asset), 1);
    asset.set_change_callback([this] { changes += 10; });
    EXPECT_EQ(registrations(&asset), 1);
    notify("library/view.zelasset");
    EXPECT_EQ(changes, 10);

    int destroyed_owner_changes = 0;
    auto owner = std::make_unique<combined_shader_asset>(loader, true);
    owner->add_source("library/view.shader");
    owner->set_change_callback([&] { ++destroyed_owner_changes; });
    const combined_shader_asset* gone = owner.get();
    owner.reset();
    EXPECT_EQ(registrations(gone), 0);
    notify("library/view.zelasset");
    EXPECT_EQ(destroyed_owner_changes, 0);
    EXPECT_EQ(changes, 20);
}

}  // namespace
}  // namespace zel::graphics::assets
