#include <gtest/gtest.h>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace {

using zel::graphics::graphics_error;

TEST(GraphicsError, MessageOnlyErrorsReadAsTheirMessage) {
    EXPECT_STREQ(graphics_error("broken").what(), "broken");
    EXPECT_STREQ(graphics_error(std::string("broken")).what(), "broken");
    EXPECT_TRUE(graphics_error("broken").contexts().empty());
}

TEST(GraphicsError, ACheckHasAnEmptyMessageAndOneContext) {
    const graphics_error e("engine/zel/graphics/afr_state", 42, "void zel::graphics::afr_state::set_node_count(int)",
                           "node_count <= max_node_count");
    EXPECT_EQ(e.message(), "");
    ASSERT_EQ(e.contexts().size(), 1u);
    EXPECT_STREQ(e.what(),
                 "File: engine/zel/graphics/afr_state\nLine: 42\n"
                 "Function: void zel::graphics::afr_state::set_node_count(int)\n\n"
                 "Expression: node_count <= max_node_count: ");
}

TEST(GraphicsError, ACheckWithAMessageShowsTheCheckFirst) {
    const graphics_error e("f", 1, "g()", "x", "went wrong");
    ASSERT_EQ(e.contexts().size(), 2u);
    EXPECT_STREQ(e.what(), "File: f\nLine: 1\nFunction: g()\n\nExpression: x: went wrong: ");
    const graphics_error copy(e);
    EXPECT_STREQ(copy.what(), e.what());
}

void failing_check(int node_count) {
    const int max_node_count = 4;
    ZEL_GRAPHICS_CHECK(node_count <= max_node_count);
}

TEST(GraphicsError, TheCheckMacroNamesSourceLineFunctionAndExpression) {
    EXPECT_NO_THROW(failing_check(4));
    try {
        failing_check(5);
        FAIL() << "no error";
    } catch (const graphics_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("File: engine/zel/graphics/tests/graphics_error_test\n"), std::string::npos) << text;
        EXPECT_NE(text.find("::failing_check(int)\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Expression: node_count <= max_node_count"), std::string::npos) << text;
    }
}

TEST(GraphicsError, SourcePathsAreRepositoryRelativeWithoutExtension) {
    struct row {
        const char* file;
        const char* expected;
    };
    for (const auto& [file, expected] : {row{"engine/zel/dx/dx_device.cpp", "engine/zel/dx/dx_device"},
                                         row{"/work/tree/engine/zel/dx/native_utility.cpp", "engine/zel/dx/native_utility"},
                                         row{"engine/zel/dx/descriptor_heap", "engine/zel/dx/descriptor_heap"},
                                         row{"dir.v2/file", "dir.v2/file"}})
        EXPECT_EQ(zel::graphics::check_source_path(file), expected) << file;
}

}  // namespace
