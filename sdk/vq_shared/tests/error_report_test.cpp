#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "sdk/vq_shared/error_report.hpp"
#include "sdk/vq_shared/format_message.hpp"

namespace {

std::size_t line_feeds(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(error_report, location_has_four_lines_and_no_final_line_feed) {
    const std::string text = vq_gfx::format_error_location("a/b.cpp", 17, "void f(int)", "x != 0");
    EXPECT_EQ(text, "File: a/b.cpp\nLine: 17\nFunction: void f(int)\nExpression: x != 0");
    EXPECT_EQ(line_feeds(text), 3u);
}

TEST(error_report, report_adds_the_message_line) {
    const std::string text = vq_gfx::format_error_report("f.cpp", 3, "g()", "", "Went wrong.");
    EXPECT_EQ(text, "File: f.cpp\nLine: 3\nFunction: g()\nExpression: \nMessage: Went wrong.");
    EXPECT_EQ(line_feeds(text), 4u);
}

TEST(error_report, hresult_codes_print_as_eight_lower_case_hex_digits) {
    struct code_case {
        std::int32_t code;
        const char* printed;
    };
    const code_case cases[] = {
        {static_cast<std::int32_t>(0x887A0005u), "(0x887a0005)\n"},
        {5, "(0x00000005)\n"},
        {static_cast<std::int32_t>(0x80004005u), "(0x80004005)\n"},
    };
    for (const auto& [code, printed] : cases) {
        const std::string text = vq_gfx::format_hresult_error_report("f.cpp", 1, "h()", "call()", code);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.rfind(printed), text.size() - std::string(printed).size());
        EXPECT_EQ(text.find("File: f.cpp\nLine: 1\nFunction: h()\nExpression: call()\nError: "), 0u);
        EXPECT_EQ(line_feeds(text), 5u);
    }
}

TEST(error_report, hresult_report_uses_the_system_text_of_the_code) {
    // ERROR_ACCESS_DENIED: the platform has a text for it, without its line break.
    const std::string text = vq_gfx::format_hresult_error_report("f.cpp", 1, "h()", "call()", 5);
    EXPECT_NE(text.find("\nError: Access is denied. (0x00000005)\n"), std::string::npos) << text;
    EXPECT_EQ(vq_gfx::system_error_text(0x7FFFFFF0), "unknown error");
    // Device and Win32-facility results name their cause too.
    const std::string removed =
        vq_gfx::format_hresult_error_report("f.cpp", 1, "h()", "call()", static_cast<std::int32_t>(0x887A0005u));
    EXPECT_NE(removed.find("\nError: The GPU device instance has been removed. (0x887a0005)\n"), std::string::npos)
        << removed;
    EXPECT_EQ(vq_gfx::system_error_text(static_cast<std::int32_t>(0x80070032u)), "The request is not supported.");
}

TEST(error_report, message_form_puts_an_empty_line_before_the_message) {
    const std::string plain = vq_gfx::format_hresult_error_report("f.cpp", 1, "h()", "call()", 5);
    const std::string text =
        vq_gfx::format_hresult_error_report_with_message("f.cpp", 1, "h()", "call()", 5, "Could not do it.");
    EXPECT_EQ(text, plain + "\nMessage: Could not do it.\n");
}

int failing_check(int value) {
    if (value < 0) VQ_GFX_FAIL("Negative values are not supported.");
    return value;
}

int failing_call(int result) {
    VQ_GFX_CHECK_HRESULT(result);
    return 1;
}

TEST(error_report, macros_name_this_file_relative_to_the_repository_and_the_full_signature) {
    try {
        failing_check(-1);
        FAIL() << "no throw";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_EQ(text.find("File: sdk/vq_shared/tests/error_report_test.cpp\nLine: "), 0u) << text;
        EXPECT_NE(text.find("\nFunction: int {anonymous}::failing_check(int)\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nExpression: No expression; always throws\nMessage: Negative values are not supported."),
                  std::string::npos)
            << text;
    }
    EXPECT_EQ(failing_call(0), 1);
    try {
        failing_call(static_cast<int>(0x887A0005u));
        FAIL() << "no throw";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("\nExpression: result\nError: "), std::string::npos) << text;
        EXPECT_NE(text.find("(0x887a0005)\n"), std::string::npos) << text;
    }
}

TEST(format_message, formats_printf_style_of_any_length) {
    EXPECT_EQ(vq_std::format_message("Incorrect archive file version (%u)", 7u), "Incorrect archive file version (7)");
    EXPECT_EQ(vq_std::format_message("%s", ""), "");
    const std::string long_text(5000, 'x');
    EXPECT_EQ(vq_std::format_message("<%s>", long_text.c_str()), "<" + long_text + ">");
}

}  // namespace
