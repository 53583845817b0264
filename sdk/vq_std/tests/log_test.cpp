// The SDK log entry point: one callback for every library, standard error
// when none is installed.
#include "sdk/vq_std/log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(log_message, goes_to_the_installed_callback_and_to_standard_error_without_one) {
    std::vector<std::pair<int, std::string>> seen;
    vq_std::set_log_callback([&](int level, const std::string& text) { seen.emplace_back(level, text); });
    vq_std::log_message(3, "Shader compilation failed a");
    vq_std::log_message(0, "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair<int, std::string>{3, "Shader compilation failed a"}));
    EXPECT_EQ(seen[1], (std::pair<int, std::string>{0, ""}));

    // With no listener the error being reported must still be seen, and the
    // call must not throw in its place.
    vq_std::set_log_callback({});
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(vq_std::log_message(3, "the error text"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("the error text"), std::string::npos);
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
