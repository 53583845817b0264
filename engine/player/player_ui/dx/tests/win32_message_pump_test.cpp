#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "engine/player/player_ui/dx/tests/recording_contents.hpp"
#include "engine/player/player_ui/dx/win32_message_pump.hpp"
#include "engine/player/player_ui/dx/win32_window.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/ui/json_file.hpp"
#include "engine/zel/ui/message_failure.hpp"
#include "engine/zel/ui/run_workload.hpp"
#include "engine/zel/win32_error.hpp"
#include "platform/machine/faults.hpp"

namespace {

std::vector<UINT> dispatched_;

LRESULT counting_procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message >= WM_USER) dispatched_.push_back(message);
    return DefWindowProcA(hwnd, message, w, l);
}

struct counting_listener : zel::ui::message_pump_listener {
    int idle_calls = 0;
    int after_calls = 0;
    int idle_turns = 1;  // how many idle calls answer "more"
    std::function<void()> during_idle;
    bool on_idle() override {
        ++idle_calls;
        if (during_idle) during_idle();
        return idle_calls < idle_turns;
    }
    void after_messages() override { ++after_calls; }
};

class MessagePump : public ::testing::Test {
protected:
    MessagePump() {
        platform::win32::reset_windows();
        zel::ui::take_message_failure();
        dispatched_.clear();
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = counting_procedure;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "pump_test";
        const ATOM atom = RegisterClassExA(&c);
        hwnd_ = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    }
    ~MessagePump() override { platform::win32::reset_windows(); }

    platform::scoped_faults faults_;
    player::ui::win32_message_pump pump_;
    counting_listener listener_;
    HWND hwnd_ = nullptr;
};

TEST_F(MessagePump, EmptyQueueIdlesOnceAndReturnsNothing) {
    EXPECT_EQ(pump_.pump(listener_), std::nullopt);
    EXPECT_EQ(listener_.idle_calls, 1);
    EXPECT_EQ(listener_.after_calls, 1);
    EXPECT_FALSE(pump_.running());
}

TEST_F(MessagePump, IdlesWhileTheListenerAsks) {
    listener_.idle_turns = 3;
    pump_.pump(listener_);
    EXPECT_EQ(listener_.idle_calls, 3);
}

TEST_F(MessagePump, DispatchesEveryQueuedMessageInOneCall) {
    for (UINT m : {WM_USER, WM_USER + 1, WM_USER + 2}) PostMessageA(hwnd_, m, 0, 0);
    EXPECT_EQ(pump_.pump(listener_), std::nullopt);
    EXPECT_EQ(dispatched_, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(listener_.idle_calls, 0);
    EXPECT_EQ(listener_.after_calls, 1);
}

TEST_F(MessagePump, QuitGivesItsExitCodeWithoutAfterMessages) {
    PostMessageA(hwnd_, WM_USER, 0, 0);
    PostQuitMessage(5);
    EXPECT_EQ(pump_.pump(listener_), std::optional<std::int32_t>(5));
    EXPECT_EQ(dispatched_, std::vector<UINT>{WM_USER});
    EXPECT_EQ(listener_.after_calls, 0);
}

TEST_F(MessagePump, StopFromIdleIsFinal) {
    listener_.during_idle = [this] { pump_.request_stop(); };
    EXPECT_EQ(pump_.pump(listener_), std::nullopt);
    EXPECT_EQ(listener_.after_calls, 0);
    EXPECT_TRUE(pump_.stop_requested());

    PostMessageA(hwnd_, WM_USER, 0, 0);
    listener_.during_idle = nullptr;
    EXPECT_EQ(pump_.pump(listener_), std::nullopt);
    EXPECT_TRUE(dispatched_.empty());
    EXPECT_EQ(listener_.after_calls, 1);
}

TEST_F(MessagePump, StopOutsideAPumpCallIsIgnored) {
    pump_.request_stop();
    EXPECT_FALSE(pump_.stop_requested());
    PostMessageA(hwnd_, WM_USER, 0, 0);
    pump_.pump(listener_);
    EXPECT_EQ(dispatched_, std::vector<UINT>{WM_USER});
}

TEST_F(MessagePump, FailingGetMessageThrowsAndRestoresRunning) {
    PostMessageA(hwnd_, WM_USER, 0, 0);
    platform::inject_fault("GetMessageA", ERROR_INVALID_PARAMETER);
    try {
        pump_.pump(listener_);
        ADD_FAILURE();
    } catch (const zel::win32_error& e) {
        EXPECT_NE(std::string(e.what()).find("GetMessage"), std::string::npos);
    }
    EXPECT_FALSE(pump_.running());
}

TEST_F(MessagePump, HandlerFailureIsRaisedAfterItsDispatch) {
    player::ui::win32_window window(player::ui::win32_window_creation_info{nullptr, 0, 0, 64, 64, false});
    auto contents = std::make_shared<player::ui::testing::recording_contents>();
    contents->on_event = [](const std::string& e) {
        if (e.rfind("key", 0) == 0) throw std::runtime_error("input handler failed");
    };
    window.set_contents(contents);
    platform::win32::post_input({.type = platform::win32::input_type::key, .key = 'Q'}, window.native_handle());
    PostMessageA(hwnd_, WM_USER, 0, 0);
    EXPECT_THROW(
        {
            try {
                pump_.pump(listener_);
            } catch (const zel::exceptions::any_error& e) {
                EXPECT_STREQ(e.what(), "input handler failed");
                throw;
            }
        },
        zel::exceptions::any_error);
    // The run stopped at the failing message: the next one is still queued.
    EXPECT_TRUE(dispatched_.empty());
    EXPECT_FALSE(pump_.running());
    EXPECT_EQ(zel::ui::take_message_failure(), std::nullopt);
}

// A workload whose frame loop pumps a window's messages, as the timeline
// test does; how a failed message ends is what the host must see.
class pumping_workload : public zel::ui::workload {
public:
    bool send_outside_pump = false;

    void setup(const zel::ui::workload_settings&) override {}
    void work() override {
        player::ui::win32_window window(player::ui::win32_window_creation_info{nullptr, 0, 0, 64, 64, false});
        auto contents = std::make_shared<player::ui::testing::recording_contents>();
        contents->on_event = [](const std::string& e) {
            if (e.rfind("key", 0) == 0) throw std::runtime_error("key handler failed");
        };
        window.set_contents(contents);
        if (send_outside_pump) {
            SendMessageA(window.native_handle(), WM_KEYDOWN, VK_SPACE, 1);
            return;
        }
        platform::win32::post_input({.type = platform::win32::input_type::key, .key = VK_SPACE},
                                    window.native_handle());
        player::ui::win32_message_pump pump;
        zel::ui::message_pump_listener listener;
        try {
            for (int frame = 0; frame < 3; ++frame) pump.pump(listener);
        } catch (const std::exception& e) {
            // The frame loop turns exceptions into the run's status.
            set_error(e.what());
        }
    }
    void teardown() override {}
    void abort() override { record_.status.code = zel::ui::status_aborted; }
    void set_error(const std::string& message) override {
        record_.status.code = zel::ui::status_error;
        record_.status.detailed_message = message;
    }
    bool is_aborted() override { return record_.status.code == zel::ui::status_aborted; }
    bool has_failed() override { return record_.status.code == zel::ui::status_error; }
    void mark() override {}
    std::unique_ptr<zel::ui::workload_result> result() override { return record_.copy(); }

private:
    zel::ui::workload_result record_;
};

class MessageFailureRun : public MessagePump, public ::testing::WithParamInterface<bool> {};

TEST_P(MessageFailureRun, EndsWithAnErrorResult) {
    zel::testing::temp_folder dir;
    const std::string settings = (std::filesystem::path(PROJECT_SOURCE_DIR) / "engine/player/player_ui/dx/tests/data/settings.json").string();
    pumping_workload w;
    w.send_outside_pump = GetParam();
    const zel::ui::workload_paths paths{settings, (dir / "result.json").string()};
    zel::ui::run_workload(paths, w);
    const Json::Value result = zel::ui::read_json_file(paths.output);
    EXPECT_EQ(result["status"]["statusCode"].asString(), "ERROR");
    EXPECT_EQ(result["status"]["detailedMessage"].asString(), "key handler failed");
}

INSTANTIATE_TEST_SUITE_P(Paths, MessageFailureRun, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SentOutsideThePump" : "DuringThePump"; });

}  // namespace
