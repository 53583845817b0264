// The scope guard that closes a command list, and the barrier shortcuts.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/zel/graphics/command_list_closer.hpp"
#include "engine/zel/graphics/tests/fake_command_list.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace {

using namespace zel::graphics;
using zel::graphics::testing::fake_command_list;

TEST(command_list_closer, closes_once_when_the_scope_ends) {
    fake_command_list list;
    {
        command_list_closer closer(list);
        EXPECT_EQ(list.closes, 0);
    }
    EXPECT_EQ(list.closes, 1);
}

TEST(command_list_closer, a_failing_close_is_logged_and_not_thrown_also_while_unwinding) {
    fake_command_list list;
    list.fail_close = true;
    zel::testing::log_capture log;
    EXPECT_NO_THROW({ command_list_closer closer(list); });
    // During unwinding a throwing destructor would end the process; the
    // recording's own error is the one that arrives.
    try {
        command_list_closer closer(list);
        throw std::logic_error("recording failed");
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "recording failed");
    }
    EXPECT_EQ(list.closes, 2);
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& m : messages) EXPECT_NE(m.find("device removed while closing"), std::string::npos) << m;
}

TEST(command_list, two_and_three_barriers_go_in_one_call_in_argument_order) {
    fake_command_list list;
    command_list& recording = list;
    resource_barrier a, b, c;
    a.state_after = 1;
    b.state_after = 2;
    c.state_after = 3;
    recording.resource_barriers(a, b);
    recording.resource_barriers(c, b, a);
    ASSERT_EQ(list.barrier_calls.size(), 2u);
    ASSERT_EQ(list.barrier_calls[0].size(), 2u);
    EXPECT_EQ(list.barrier_calls[0][0].state_after, 1u);
    EXPECT_EQ(list.barrier_calls[0][1].state_after, 2u);
    ASSERT_EQ(list.barrier_calls[1].size(), 3u);
    EXPECT_EQ(list.barrier_calls[1][0].state_after, 3u);
    EXPECT_EQ(list.barrier_calls[1][2].state_after, 1u);
}

}  // namespace
