// How this build raises and logs: the report texts, which native results
// raise, and the default log sink.
#include "sdk_mesh/vq_gfx_project/vq_gfx/error_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/win32/win32.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/log_callback.hpp"

namespace {

using vq_shared::testing::error_of;

std::size_t line_feeds(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

std::string last_line(const std::string& text) {
    const std::string body = text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
    return body.substr(body.rfind('\n') + 1);
}

// A native call that counts how often it was made.
struct native_call {
    HRESULT result;
    int calls = 0;
    HRESULT Signal() {
        ++calls;
        return result;
    }
};

TEST(mesh_error_report, a_failed_check_has_four_lines_and_no_final_line_feed) {
    const int value = 3;
    const std::string text = error_of([&] { VQ_GFX_CHECK(value == 4); });
    EXPECT_EQ(line_feeds(text), 3u) << text;
    EXPECT_EQ(text.find("File: sdk_mesh/vq_gfx_project/vq_gfx/tests/error_report_test.cpp\nLine: "), 0u) << text;
    EXPECT_NE(text.find("\nFunction: "), std::string::npos);
    EXPECT_TRUE(text.ends_with("\nExpression: value == 4")) << text;

    const std::string with_message = error_of([&] { VQ_GFX_CHECK_MESSAGE(value == 4, "Value must be four."); });
    EXPECT_EQ(line_feeds(with_message), 4u);
    EXPECT_TRUE(with_message.ends_with("\nExpression: value == 4\nMessage: Value must be four.")) << with_message;

    const std::string always = error_of([] { VQ_GFX_FAIL("Unsupported border color"); });
    EXPECT_TRUE(always.ends_with("\nExpression: No expression; always throws\nMessage: Unsupported border color"))
        << always;
    EXPECT_EQ(error_of([&] { VQ_GFX_CHECK(value == 3); }), "");
}

TEST(mesh_error_report, every_native_result_but_s_ok_raises_once_with_its_code) {
    struct result_case {
        HRESULT result;
        const char* last_line_end;  // "" when the call must not raise
    };
    const result_case cases[] = {
        {E_INVALIDARG, "(0x80070057)"},
        // A success code other than S_OK raises too.
        {S_FALSE, "(0x00000001)"},
        {static_cast<HRESULT>(0x887A0005), "(0x887a0005)"},
        {S_OK, ""},
    };
    for (const auto& c : cases) {
        native_call fence{c.result};
        const std::string text = error_of([&] { VQ_GFX_CHECK_NATIVE(fence.Signal()); });
        SCOPED_TRACE(text);
        EXPECT_EQ(fence.calls, 1);
        if (*c.last_line_end == '\0') {
            EXPECT_EQ(text, "");
            continue;
        }
        EXPECT_EQ(line_feeds(text), 5u);
        EXPECT_TRUE(text.ends_with(std::string(c.last_line_end) + "\n"));
        EXPECT_NE(text.find("\nExpression: fence.Signal()\nError: "), std::string::npos);
    }
    native_call invalid{E_INVALIDARG};
    const std::string text = error_of([&] { VQ_GFX_CHECK_NATIVE(invalid.Signal()); });
    EXPECT_EQ(last_line(text), "Error: The parameter is incorrect. (0x80070057)") << text;
}

TEST(mesh_log_callback, the_default_sink_writes_one_tagged_line_whatever_the_level) {
    platform::win32::clear_debug_output();
    vq_gfx::log_callback(vq_std::log_level::error, "Shader compilation failed sky");
    vq_gfx::log_callback(vq_std::log_level::debug, "");
    EXPECT_EQ(platform::win32::debug_output(), "<vq_gfx> Shader compilation failed sky\n<vq_gfx> \n");
    platform::win32::clear_debug_output();
}

}  // namespace
