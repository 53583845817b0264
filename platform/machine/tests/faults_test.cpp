#include <gtest/gtest.h>

#include "platform/machine/faults.hpp"

namespace {

TEST(Faults, CanLetCallsSucceedBeforeFailing) {
    platform::scoped_faults faults;
    platform::inject_fault("some call", 5, 1, 2);
    EXPECT_FALSE(platform::take_fault("some call"));
    EXPECT_FALSE(platform::take_fault("some call"));
    EXPECT_EQ(platform::take_fault("some call"), 5);
    EXPECT_FALSE(platform::take_fault("some call"));
}

}  // namespace
