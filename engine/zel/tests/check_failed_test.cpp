#include "engine/zel/check_failed.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace {

using zel::logging::error;

struct outcome {
    std::string what;
    std::vector<std::string> errors;  // the records at the error level
};

outcome run_failing(const std::function<void()>& check) {
    zel::testing::log_capture log;
    outcome o;
    try {
        check();
        ADD_FAILURE() << "the check returned";
    } catch (const zel::exceptions::any_error& e) {
        o.what = e.what();
    }
    o.errors = log.messages_at(&error);
    return o;
}

TEST(CheckFailed, ReportsLogTheTextAndATraceThenThrow) {
    struct row {
        const char* name;
        std::function<void()> check;
        std::string report;
    };
    const row rows[] = {
        {"with message",
         [] { zel::check_failed("m_task_sink", "void f(int)", "src/a.cpp", 42, "Nested chains not allowed"); },
         "Nested chains not allowed\n\nCheck failed!\n\nFile: src/a.cpp\nLine: 42\nFunction: void f(int)\n\n"
         "Expression: m_task_sink"},
        {"without message", [] { zel::check_failed("enable_count <= 1", "int g()", "b.cpp", 7); },
         "\n\nCheck failed!\n\nFile: b.cpp\nLine: 7\nFunction: int g()\n\nExpression: enable_count <= 1"},
        {"unreachable branch",
         [] { zel::check_failed("void h()", "c.cpp", 9, "DXGI format used for index buffer is not supported"); },
         "DXGI format used for index buffer is not supported\n\nCheck failed!\n\nFile: c.cpp\nLine: 9\nFunction: void "
         "h()"},
        {"message form puts the message first",
         [] { zel::check_failed_message("Unexpected condition: no quad indices.", "void k()", "d.cpp", 11); },
         "Unexpected condition: no quad indices.\n\nCheck failed!\n\nFile: d.cpp\nLine: 11\nFunction: void k()"},
        {"format directives in texts are not interpreted",
         [] { zel::check_failed("a % b == 0", "%1%", "%s.cpp", -1, "100% sure %2%"); },
         "100% sure %2%\n\nCheck failed!\n\nFile: %s.cpp\nLine: -1\nFunction: %1%\n\nExpression: a % b == 0"},
        {"null texts", [] { zel::check_failed(nullptr, nullptr, nullptr, 0, nullptr); },
         "\n\nCheck failed!\n\nFile: \nLine: 0\nFunction: \n\nExpression: "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const outcome o = run_failing(r.check);
        EXPECT_EQ(o.what, r.report);
        ASSERT_EQ(o.errors.size(), 2u);
        EXPECT_EQ(o.errors[0], r.report);
        // The trace names this program's frames by module and offset.
        EXPECT_EQ(o.errors[1].rfind("(zel_core_tests+0x", 0), 0u) << o.errors[1];
    }
}

__attribute__((noinline)) int checked_half(int value) {
    ZEL_CHECK(value % 2 == 0);
    return value / 2;
}

__attribute__((noinline)) int checked_root(int value) {
    ZEL_CHECK_MESSAGE(value >= 0, "Negative input");
    if (value > 100) ZEL_FAIL("only small values are supported");
    int root = 0;
    while ((root + 1) * (root + 1) <= value) ++root;
    return root;
}

TEST(CheckFailed, MacrosPassTheSourceTextSignatureFileAndLine) {
    EXPECT_EQ(checked_half(8), 4);
    EXPECT_EQ(checked_root(10), 3);

    const outcome odd = run_failing([] { checked_half(3); });
    EXPECT_EQ(odd.what.rfind("\n\nCheck failed!\n\nFile: " __FILE__ "\nLine: ", 0), 0u) << odd.what;
    EXPECT_NE(odd.what.find("Function: int {anonymous}::checked_half(int)"), std::string::npos) << odd.what;
    EXPECT_NE(odd.what.find("\n\nExpression: value % 2 == 0"), std::string::npos) << odd.what;

    const outcome negative = run_failing([] { checked_root(-1); });
    EXPECT_EQ(negative.what.rfind("Negative input\n\nCheck failed!", 0), 0u) << negative.what;
    EXPECT_NE(negative.what.find("Expression: value >= 0"), std::string::npos);

    const outcome large = run_failing([] { checked_root(1000); });
    EXPECT_EQ(large.what.rfind("only small values are supported\n\nCheck failed!", 0), 0u);
    EXPECT_EQ(large.what.find("Expression:"), std::string::npos);
    const std::string last_line = large.what.substr(large.what.rfind('\n') + 1);
    EXPECT_EQ(last_line, "Function: int {anonymous}::checked_root(int)");
}

}  // namespace
