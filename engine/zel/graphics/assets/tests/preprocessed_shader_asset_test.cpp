// Shader sources with their include directives expanded: the text with its
// line markers, where include names resolve, the errors, and rebuilding
// after a change.
#include "engine/zel/graphics/assets/preprocessed_shader_asset.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/zel/graphics/assets/preprocessor_error.hpp"
#include "engine/zel/graphics/assets/tests/content_folder.hpp"
#include "engine/zel/graphics/platform.hpp"

namespace zel::graphics::assets {
namespace {

using testing::loader_fixture;

std::string hlsl_marker(int line, const std::string& path) {
    return "#line " + std::to_string(line) + " \"" + path + "\"\n";
}

class PreprocessedShader : public ::testing::Test, protected loader_fixture {
protected:
    // Sources are written as the HLSL files their asset names stand for.
    void source(const std::string& asset_name, const std::string& text) {
        content.write(without_zelasset(asset_name) + ".hlsl", text);
    }
    static std::string without_zelasset(const std::string& name) { return name.substr(0, name.rfind('.')); }

    std::string expand(const std::string& path, int language = 1) {
        preprocessed_shader_asset asset(loader, language, path, [] {});
        return asset.text();
    }
    std::string error_of(const std::string& path) {
        try {
            expand(path);
        } catch (const preprocessor_error& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST_F(PreprocessedShader, ExpandsIncludesWithLineMarkers) {
    source("shaders/light/a.zelasset", "float x;\n//! include \"common/b.hlsl\"\nfloat y;");
    source("shaders/light/common/b.zelasset", "float z;");
    preprocessed_shader_asset asset(loader, 1, "shaders/light/a.shader", [] {});
    EXPECT_EQ(asset.source_path(), "shaders/light/a.zelasset");
    EXPECT_EQ(asset.text(), "#line 1 \"shaders/light/a.zelasset\"\n"
                            "float x;\n"
                            "#line 1 \"shaders/light/common/b.zelasset\"\n"
                            "float z;\n"
                            "#line 3 \"shaders/light/a.zelasset\"\n"
                            "float y;\n");
    EXPECT_EQ(asset.dependencies(), (std::set<boost::filesystem::path>{"shaders/light/a.zelasset",
                                                                       "shaders/light/common/b.zelasset"}));

    // GLSL markers are comments: its line directive takes no file name.
    content.write("shaders/light/c.glsl", "float w;");
    EXPECT_EQ(expand("shaders/light/c.zelasset", 0), "//#line 1 \"shaders/light/c.zelasset\"\nfloat w;\n");
}

TEST_F(PreprocessedShader, IncludeNamesResolveAgainstTheIncludingFolder) {
    const struct {
        const char* include;
        const char* expanded;
    } table[] = {
        {"sub/x.hlsl", "shaders/a/sub/x.zelasset"},
        {"../x.hlsl", "shaders/x.zelasset"},
        {"../../../x.hlsl", "x.zelasset"},  // nothing above the top remains
        {"./sub/../y.glsl", "shaders/a/y.zelasset"},
        {"common", "shaders/a/common.zelasset"},
        {"data.old/x", "shaders/a/data.old/x.zelasset"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.include);
        source("shaders/a/main.zelasset", std::string("//! include \"") + row.include + "\"");
        source(row.expanded, "// included");
        EXPECT_EQ(expand("shaders/a/main.zelasset"), hlsl_marker(1, "shaders/a/main.zelasset") +
                                                         hlsl_marker(1, row.expanded) + "// included\n" +
                                                         hlsl_marker(2, "shaders/a/main.zelasset"));
    }
}

TEST_F(PreprocessedShader, LinesThatAreNotDirectivesPassUnchanged) {
    const std::string lines = "  //! include \"x.hlsl\"\n//!include \"x.hlsl\"\n#include \"x.hlsl\"\n#if A\n";
    source("shaders/plain.zelasset", lines);
    EXPECT_EQ(expand("shaders/plain.zelasset"), hlsl_marker(1, "shaders/plain.zelasset") + lines + "\n");

    // Anything may follow the directive's eleven characters.
    source("shaders/s.zelasset", "//! includes \"t.hlsl\" and more");
    source("shaders/t.zelasset", "t");
    EXPECT_EQ(expand("shaders/s.zelasset"),
              hlsl_marker(1, "shaders/s.zelasset") + hlsl_marker(1, "shaders/t.zelasset") + "t\n" +
                  hlsl_marker(2, "shaders/s.zelasset"));
}

TEST_F(PreprocessedShader, CarriageReturnsStayOnSourceLinesOnly) {
    source("shaders/w.zelasset", "a\r\n//! include \"v.hlsl\"\r\nb\r\n");
    source("shaders/v.zelasset", "v\r\n");
    EXPECT_EQ(expand("shaders/w.zelasset"), hlsl_marker(1, "shaders/w.zelasset") + "a\r\n" +
                                                hlsl_marker(1, "shaders/v.zelasset") + "v\r\n\n" +
                                                hlsl_marker(3, "shaders/w.zelasset") + "b\r\n\n");
}

TEST_F(PreprocessedShader, AnEmptyFileGivesTheMarkerAndOneEmptyLine) {
    source("shaders/empty.zelasset", "");
    EXPECT_EQ(expand("shaders/empty.zelasset"), hlsl_marker(1, "shaders/empty.zelasset") + "\n");
}

TEST_F(PreprocessedShader, ADirectiveWithoutTwoQuotesFails) {
    const char* const lines[] = {"//! include x.hlsl", "//! include \"x.hlsl"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        source("shaders/q.zelasset", std::string("float a;\n\n") + line + "\nfloat b;");
        EXPECT_EQ(error_of("shaders/q.zelasset"),
                  "Shader preprocessor error in file \"shaders/q.zelasset\", line 3: Include directive is missing quotes");
    }
    // The display path is quoted with '&' before every '&' and '"'.
    source("shaders/a&\"b/main.zelasset", "//! include");
    EXPECT_EQ(error_of("shaders/a&\"b/main.zelasset"),
              "Shader preprocessor error in file \"shaders/a&&&\"b/main.zelasset\", line 1: Include directive is "
              "missing quotes");
}

TEST_F(PreprocessedShader, IncludeCyclesFailNamingTheClosingFile) {
    source("shaders/self.zelasset", "a\n//! include \"self.hlsl\"");
    EXPECT_EQ(error_of("shaders/self.zelasset"),
              "Shader preprocessor error in file \"shaders/self.zelasset\", line 2: Include cycle: "
              "\"shaders/self.zelasset\" is already being expanded");

    source("shaders/one.zelasset", "//! include \"two/two.hlsl\"");
    source("shaders/two/two.zelasset", "x\ny\n//! include \"../one.hlsl\"");
    EXPECT_EQ(error_of("shaders/one.zelasset"),
              "Shader preprocessor error in file \"shaders/two/two.zelasset\", line 3: Include cycle: "
              "\"shaders/one.zelasset\" is already being expanded");

    // The same file twice, one after the other, is no cycle: it expands twice.
    source("shaders/twice.zelasset", "//! include \"leaf.hlsl\"\n//! include \"leaf.hlsl\"");
    source("shaders/leaf.zelasset", "leaf");
    const std::string leaf = hlsl_marker(1, "shaders/leaf.zelasset") + "leaf\n";
    EXPECT_EQ(expand("shaders/twice.zelasset"), hlsl_marker(1, "shaders/twice.zelasset") + leaf +
                                                    hlsl_marker(2, "shaders/twice.zelasset") + leaf +
                                                    hlsl_marker(3, "shaders/twice.zelasset"));
}

TEST_F(PreprocessedShader, AFailedBuildCachesNothingAndIsTriedAgain) {
    source("shaders/main.zelasset", "//! include \"missing.hlsl\"");
    preprocessed_shader_asset asset(loader, 1, "shaders/main.zelasset", [] {});
    EXPECT_ANY_THROW(asset.text());
    EXPECT_EQ(asset.dependencies(), (std::set<boost::filesystem::path>{"shaders/main.zelasset"}));
    source("shaders/missing.zelasset", "found");
    EXPECT_EQ(asset.text(), hlsl_marker(1, "shaders/main.zelasset") + hlsl_marker(1, "shaders/missing.zelasset") +
                                "found\n" + hlsl_marker(2, "shaders/main.zelasset"));
}

TEST_F(PreprocessedShader, AChangedDependencyRebuildsTheText) {
    source("shaders/main.zelasset", "//! include \"lib/inc.hlsl\"");
    source("shaders/lib/inc.zelasset", "old");
    int changes = 0;
    preprocessed_shader_asset asset(loader, 1, "shaders/main.zelasset", [&] { ++changes; });
    ASSERT_NE(asset.text().find("old"), std::string::npos);

    source("shaders/lib/inc.zelasset", "new");

    asset.on_asset_changed(nullptr, "shaders/other.zelasset");
    EXPECT_EQ(changes, 0);
    EXPECT_NE(asset.text().find("old"), std::string::npos);

    asset.on_asset_changed(nullptr, "shaders\\lib\\inc.zelasset");
    EXPECT_EQ(changes, 1);
    EXPECT_NE(asset.text().find("new"), std::string::npos);
}

// The loader keeps plain pointers: an asset must leave its list when it
// ends, or a later notification would reach a destroyed object.
TEST_F(PreprocessedShader, AnAssetListensOnlyWhileItLives) {
    EXPECT_TRUE(loader.listeners().empty());
    auto first = std::make_unique<preprocessed_shader_asset>(loader, 1, "shaders/a.zelasset", [] {});
    auto second = std::make_unique<preprocessed_shader_asset>(loader, 1, "shaders/b.zelasset", [] {});
    EXPECT_EQ(loader.listeners(), (std::vector<asset_listener*>{first.get(), second.get()}));
    first.reset();
    EXPECT_EQ(loader.listeners(), (std::vector<asset_listener*>{second.get()}));
    second.reset();
    EXPECT_TRUE(loader.listeners().empty());
}

// Passes hand on the registered platform's language; HLSL when none is.
TEST_F(PreprocessedShader, TheLanguageComesFromThePlatformRecord) {
    content.write("shaders/p.hlsl", "h");
    content.write("shaders/p.glsl", "g");
    zel::globals services;
    EXPECT_EQ(graphics::shading_language(services), 1);
    graphics::platform record{false};
    services.add(&record);
    EXPECT_EQ(graphics::shading_language(services), 0);
    EXPECT_EQ(expand("shaders/p.zelasset", graphics::shading_language(services)),
              "//#line 1 \"shaders/p.zelasset\"\ng\n");
}

TEST(ShaderAssetName, ReplacesTheExtensionOfTheFilePart) {
    const struct {
        const char* file;
        const char* name;
    } table[] = {
        {"shaders/light/environment_reflection.shader", "shaders/light/environment_reflection.zelasset"},
        {"common", "common.zelasset"},
        {"../common/x", "../common/x.zelasset"},
        {"x.hlsl.old", "x.hlsl.zelasset"},
    };
    for (const auto& row : table) EXPECT_EQ(shader_asset_name(row.file), row.name) << row.file;
}

}  // namespace
}  // namespace zel::graphics::assets
