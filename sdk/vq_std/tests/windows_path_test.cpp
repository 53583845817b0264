#include <gtest/gtest.h>

#include <string>

#include "sdk/vq_std/windows_path.hpp"

namespace {

TEST(windows_path, normalizes_separators_and_long_paths) {
    const std::string long_tail(260, 'x');
    struct path_case {
        std::string given;
        std::string normalized;
    };
    const path_case cases[] = {
        {"shaders/common//noise.hlsl", "shaders\\common\\noise.hlsl"},
        {"C:/work\\\\cache/", "C:\\work\\cache\\"},
        {"\\\\server\\share//x", "\\\\server\\share\\x"},
        {"", ""},
        {"C:/" + long_tail, "\\\\?\\C:\\" + long_tail},
        {"//server/" + long_tail, "\\\\?\\UNC\\server\\" + long_tail},
        {"\\\\?\\C:\\already", "\\\\?\\C:\\already"},
        {"relative/" + long_tail, "relative\\" + long_tail},  // only absolute paths get the prefix
    };
    for (const auto& [given, normalized] : cases) {
        SCOPED_TRACE(given.substr(0, 40));
        EXPECT_EQ(vq_std::normalize_windows_path(given), normalized);
    }
}

TEST(windows_path, file_name_and_native_forms) {
    EXPECT_EQ(vq_std::file_name_part("a\\b/noise_pass.cpp"), "noise_pass.cpp");
    EXPECT_EQ(vq_std::file_name_part("plain"), "plain");
    EXPECT_EQ(vq_std::file_name_part("dir/"), "");

    EXPECT_EQ(vq_std::native_path("\\\\?\\C:\\a\\b").string(), "C:/a/b");
    EXPECT_EQ(vq_std::native_path("\\\\?\\UNC\\server\\x").string(), "//server/x");
    EXPECT_EQ(vq_std::native_path("dir\\file.txt").string(), "dir/file.txt");

    EXPECT_EQ(vq_std::absolute_native_path("/a/b/../c/./d").string(), "/a/c/d");
    EXPECT_TRUE(vq_std::absolute_native_path("x\\y").is_absolute());
}

}  // namespace
