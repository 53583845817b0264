#include "engine/zel/ui/status_names.hpp"

#include <gtest/gtest.h>

namespace {

TEST(StatusNames, ThreeStatusCodesHaveTexts) {
    const std::map<int, std::string> expected = {{0, "SUCCESS"}, {1, "ERROR"}, {2, "CANCEL"}};
    EXPECT_EQ(zel::ui::status_names, expected);
    EXPECT_EQ(zel::ui::status_names.count(3), 0u);
    EXPECT_EQ(zel::ui::status_names.count(-1), 0u);
}

}  // namespace
