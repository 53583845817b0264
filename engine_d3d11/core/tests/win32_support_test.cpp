#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/win32_error.hpp"
#include "engine_d3d11/core/iff_chunk.hpp"
#include "engine_d3d11/core/keep_awake_scope.hpp"
#include "engine_d3d11/core/message_pump.hpp"
#include "engine_d3d11/core/processor_info.hpp"
#include "engine_d3d11/core/window_creation.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"
#include "platform/win32/win32.hpp"

namespace {

// Counts the listener calls; on_idle may ask for more turns or stop the
// pump it runs in.
struct recording_listener : zel::win32::message_pump_listener {
    bool on_idle() override {
        ++idle_calls;
        if (stop_from_idle) stop_from_idle->request_stop();
        return idle_calls < idle_turns;
    }
    void after_messages() override { ++after_calls; }

    int idle_turns = 1;
    zel::win32::message_pump_controller* stop_from_idle = nullptr;
    int idle_calls = 0;
    int after_calls = 0;
};

// A fresh window system with one window whose procedure counts messages.
class Win32Support : public ::testing::Test {
protected:
    Win32Support() {
        platform::win32::reset_windows();
        dispatched = 0;
        zel::win32::register_window_class(nullptr, counting_procedure, nullptr, nullptr, "d3d11_support", nullptr);
    }
    ~Win32Support() override { platform::win32::reset_windows(); }

    static LRESULT counting_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
        if (message == WM_USER) ++dispatched;
        return DefWindowProcA(window, message, w, l);
    }

    zel::win32::window_creation_parameters parameters(const zel::win32::window_creation_callback* callback) const {
        zel::win32::window_creation_parameters p;
        p.class_name = "d3d11_support";
        p.window_name = "workload";
        p.style = WS_POPUP;
        p.width = 64;
        p.height = 48;
        p.callback = callback;
        return p;
    }

    static inline int dispatched = 0;
    platform::scoped_faults faults;
};

TEST_F(Win32Support, PumpDispatchesUntilEmptyAndReturnsQuitAtOnce) {
    zel::win32::message_pump pump;
    const HWND window = zel::win32::create_window(parameters(nullptr));
    recording_listener listener;

    // Nothing queued: one idle call, then the empty batch ends the call.
    EXPECT_EQ(pump.pump(listener), std::nullopt);
    EXPECT_EQ(listener.idle_calls, 1);
    EXPECT_EQ(listener.after_calls, 1);

    PostMessageA(window, WM_USER, 0, 0);
    PostMessageA(window, WM_USER, 0, 0);
    listener = {};
    EXPECT_EQ(pump.pump(listener), std::nullopt);
    EXPECT_EQ(dispatched, 2);
    EXPECT_EQ(listener.idle_calls, 0);
    EXPECT_EQ(listener.after_calls, 1);

    // The quit message: its exit code, without after_messages.
    PostMessageA(window, WM_USER, 0, 0);
    PostQuitMessage(-7);
    listener = {};
    EXPECT_EQ(pump.pump(listener), std::optional<std::int32_t>(-7));
    EXPECT_EQ(listener.after_calls, 0);
    EXPECT_FALSE(pump.running());

    platform::inject_fault("GetMessageA", 1);
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_THROW(pump.pump(listener), zel::win32_error);
    EXPECT_FALSE(pump.running());
}

TEST_F(Win32Support, StopRequestsCountOnlyInsideAPump) {
    zel::win32::message_pump pump;
    recording_listener listener;
    listener.idle_turns = 3;
    // Outside a pump call: no effect.
    pump.request_stop();
    EXPECT_EQ(pump.pump(listener), std::nullopt);
    EXPECT_EQ(listener.idle_calls, 3);
    EXPECT_EQ(listener.after_calls, 1);

    // Inside on_idle: that call is the last, and after_messages is skipped.
    listener = {};
    listener.idle_turns = 3;
    listener.stop_from_idle = &pump;
    EXPECT_EQ(pump.pump(listener), std::nullopt);
    EXPECT_EQ(listener.idle_calls, 1);
    EXPECT_EQ(listener.after_calls, 0);

    // Never withdrawn: the next call returns after its first idle call.
    recording_listener later;
    later.idle_turns = 3;
    EXPECT_EQ(pump.pump(later), std::nullopt);
    EXPECT_EQ(later.idle_calls, 1);
}

TEST_F(Win32Support, CreationCallbackSeesTheWindowAndItsErrorsAreLogged) {
    HWND seen = nullptr;
    std::string seen_name;
    const zel::win32::window_creation_callback remember = [&](HWND window, const CREATESTRUCTA& creation) {
        seen = window;
        seen_name = creation.lpszName;
    };
    const HWND window = zel::win32::create_window(parameters(&remember));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(seen, window);
    EXPECT_EQ(seen_name, "workload");

    zel::testing::log_capture log;
    const zel::win32::window_creation_callback failing = [](HWND, const CREATESTRUCTA&) {
        throw std::runtime_error("no owner");
    };
    const HWND second = zel::win32::create_window(parameters(&failing));
    EXPECT_TRUE(IsWindow(second));
    EXPECT_EQ(log.messages_at(&zel::logging::error),
              std::vector<std::string>{"Preventing exception from leaving window creation hook: no owner"});

    // No hook is left: a window made directly afterwards reaches no callback.
    seen = nullptr;
    CreateWindowExA(0, "d3d11_support", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(seen, nullptr);

    // An unknown class: CreateWindowEx fails, and still no hook stays.
    auto bad = parameters(&remember);
    bad.class_name = "no_such_class";
    try {
        zel::win32::create_window(bad);
        ADD_FAILURE();
    } catch (const zel::win32_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("CreateWindowEx failed: ", 0), 0u) << e.what();
    }
    EXPECT_NO_THROW(zel::win32::create_window(parameters(&remember)));

    platform::inject_fault("RegisterClassExA", 0);
    EXPECT_THROW(zel::win32::register_window_class(nullptr, DefWindowProcA, nullptr, nullptr, "other", nullptr),
                 zel::win32_error);
}

TEST_F(Win32Support, KeepAwakeScopeRestoresScreenSaverAndExecutionState) {
    const auto current_state = [] {
        const EXECUTION_STATE state = SetThreadExecutionState(ES_CONTINUOUS);
        SetThreadExecutionState(state);
        return state;
    };
    ASSERT_TRUE(platform::win32::screen_saver_active());
    const EXECUTION_STATE before = current_state();
    try {
        zel::win32::keep_awake_scope awake;
        EXPECT_FALSE(platform::win32::screen_saver_active());
        EXPECT_EQ(current_state(), ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
        throw std::runtime_error("test contents failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(platform::win32::screen_saver_active());
    EXPECT_EQ(current_state(), before);

    // An inactive screen saver stays inactive.
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
    { zel::win32::keep_awake_scope awake; }
    EXPECT_FALSE(platform::win32::screen_saver_active());
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
}

TEST(Win32Processors, OnePackageOfFourCoresAndEightThreads) {
    zel::testing::temp_folder sys;
    for (int cpu = 0; cpu < 8; ++cpu) {
        const auto dir = sys.path() / "devices/system/cpu" / ("cpu" + std::to_string(cpu)) / "topology";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "physical_package_id") << "0\n";
        std::ofstream(dir / "core_id") << cpu % 4 << "\n";
    }
    const auto saved = platform::machine().sysfs_root;
    platform::machine().sysfs_root = sys.path();
    const auto info = zel::win32::processor_info();
    platform::machine().sysfs_root = saved;
    EXPECT_EQ(info.cores, 4u);
    EXPECT_EQ(info.logical_processors, 8u);
    EXPECT_EQ(info.packages, 1u);
}

TEST(IffChunk, OverrunNamesTheChunk) {
    try {
        zel::iff::chunk_overrun(0x464F524D);
        ADD_FAILURE();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_STREQ(e.what(), "Attempted to read past end of IFF chunk \"FORM\"");
    }
}

}  // namespace
