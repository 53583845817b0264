#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_d3d11/content/tests/window_test_support.hpp"
#include "engine_d3d11/content/tests/workload_test_support.hpp"
#include "engine_d3d11/content/ui/input_event_builders.hpp"
#include "engine_d3d11/content/ui/win32_window.hpp"
#include "engine_d3d11/content/workload_window_event_handler.hpp"
#include "engine_d3d11/player/scene_events.hpp"
#include "engine/player/player_ui/dx/translate_virtual_key.hpp"

namespace {

using namespace content;
using namespace content::testing;
namespace player = zel::d3d11::player;

// ---- the workload window event handler -------------------------------------------------------

struct handler_case {
    const char* name;
    bool windowed;
    bool watch_show;
    bool ignore_focus;
    bool watch_focus;
    int event;  // 0 display change, 1 focus lost, 2 focus gained, 3 shown, 4 hidden, 5 close
    bool marked;
    bool focus_lost;
    const char* reason;
};

TEST(workload_window_event_handler, marks_what_stops_a_run) {
    const handler_case cases[] = {
        {"full screen focus loss", false, true, false, true, 1, true, true,
         "window_focus_lost: Keyboard focus lost to other.exe"},
        {"windowed focus loss", true, true, false, true, 1, false, false, ""},
        {"windowed show", true, true, false, true, 4, false, false, ""},
        {"windowed display change", true, true, false, true, 0, true, true,
         "window_focus_lost: Display resolution changed"},
        {"windowed close", true, true, false, true, 5, true, false, "Close requested"},
        {"focus gained", false, true, false, true, 2, false, false, ""},
        {"focus ignored", false, true, true, true, 1, false, false, ""},
        {"focus loss not watched", false, false, false, false, 1, true, false,
         "window_focus_lost: Keyboard focus lost to other.exe"},
        {"show not watched", false, false, false, false, 4, false, false, ""},
        {"shown while watched", false, true, false, true, 3, true, true,
         "window_focus_lost: Window show state changed"},
    };
    for (const auto& c : cases) {
        workload_window_event_handler handler(c.windowed, c.watch_show, c.ignore_focus, c.watch_focus);
        bool handled = false;
        switch (c.event) {
            case 0: {
                ui::display_resolution_changed e(800, 600);
                e.dispatch(handler);
                handled = e.handled;
                break;
            }
            case 1:
            case 2: {
                ui::keyboard_focus_event e(c.event == 2, "other.exe");
                e.dispatch(handler);
                handled = e.handled;
                break;
            }
            case 3:
            case 4: {
                ui::window_show_event e(c.event == 3);
                e.dispatch(handler);
                handled = e.handled;
                break;
            }
            default: {
                ui::window_close_event e;
                e.dispatch(handler);
                handled = e.handled;
                EXPECT_TRUE(handler.close_requested) << c.name;
            }
        }
        EXPECT_EQ(handled, c.marked) << c.name;
        EXPECT_EQ(handler.focus_lost(), c.focus_lost) << c.name;
        EXPECT_EQ(handler.reason, c.reason) << c.name;
    }
}

// ---- the key table ---------------------------------------------------------------------------

TEST(key_table, translates_the_listed_virtual_keys_only) {
    const std::pair<UINT, int> keys[] = {{VK_ESCAPE, 47}, {VK_SPACE, 48}, {'0', 1},       {'Z', 36},
                                         {VK_LEFT, 53},   {VK_RIGHT, 54}, {VK_F24, 106}, {VK_LWIN, 0}};
    for (const auto& [virtual_key, code] : keys)
        EXPECT_EQ(static_cast<int>(::player::ui::translate_virtual_key(virtual_key)), code) << virtual_key;
}

// ---- the drag, push and release builders -----------------------------------------------------

class scene_event_builder_test : public ::testing::Test {
protected:
    scene_event_builder_test() : context(nullptr), builder(registry) {
        registry.queue<player::motion_event>().observable().add_observer(&motions);
        registry.queue<player::push_event>().observable().add_observer(&pushes);
        registry.queue<player::release_event>().observable().add_observer(&releases);
    }
    ~scene_event_builder_test() override {
        registry.queue<player::motion_event>().observable().remove_observer(&motions);
        registry.queue<player::push_event>().observable().remove_observer(&pushes);
        registry.queue<player::release_event>().observable().remove_observer(&releases);
    }
    void button(float x, float y, bool pressed, int which = 0) {
        ui::mouse_button_event e(0, &context, x, y, which, pressed, false);
        e.dispatch(builder);
    }
    void move(float x, float y) {
        ui::mouse_motion_event e(0, &context, x, y);
        e.dispatch(builder);
    }
    void flush() { player::dispatch_scene_events(registry); }

    template <class E>
    struct collector : zel::observer<E> {
        void notify(const E& e) override { seen.push_back(e); }
        std::vector<E> seen;
    };

    player::scene_event_registry registry;
    ui::input_context context;
    ui::scene_event_builder builder;
    collector<player::motion_event> motions;
    collector<player::push_event> pushes;
    collector<player::release_event> releases;
};

TEST_F(scene_event_builder_test, dragging_starts_two_pixels_from_the_anchor_without_posting) {
    button(10, 10, true);
    move(20, 20);  // A: the anchor
    move(21, 20);  // B: one pixel from A
    move(22, 20);  // C: two pixels from A, starts dragging
    flush();
    EXPECT_TRUE(motions.seen.empty());
    move(25, 24);  // posts its distance from C
    flush();
    ASSERT_EQ(motions.seen.size(), 1u);
    EXPECT_FLOAT_EQ(motions.seen[0].dx, 3);
    EXPECT_FLOAT_EQ(motions.seen[0].dy, 4);
    ASSERT_EQ(pushes.seen.size(), 1u);
    EXPECT_FLOAT_EQ(pushes.seen[0].x, 10);
}

TEST_F(scene_event_builder_test, releasing_any_button_ends_the_drag) {
    button(0, 0, true, 2);
    move(0, 0);
    move(5, 0);
    move(6, 0);
    flush();
    ASSERT_EQ(motions.seen.size(), 1u);
    button(6, 0, false, 1);  // another button's release counts too
    move(9, 0);
    flush();
    EXPECT_EQ(motions.seen.size(), 1u);
    ASSERT_EQ(releases.seen.size(), 1u);
    EXPECT_FLOAT_EQ(releases.seen[0].x, 6);
}

TEST_F(scene_event_builder_test, motion_without_a_button_posts_nothing_and_restart_forgets_the_drag) {
    move(0, 0);
    move(50, 50);
    button(0, 0, true);
    move(0, 0);
    move(5, 5);
    builder.restart();
    move(9, 9);
    flush();
    EXPECT_TRUE(motions.seen.empty());
}

TEST_F(scene_event_builder_test, leaving_the_window_posts_a_release_at_the_origin) {
    ui::mouse_leave_event e(&context);
    e.dispatch(builder);
    flush();
    ASSERT_EQ(releases.seen.size(), 1u);
    EXPECT_FLOAT_EQ(releases.seen[0].x, 0);
    EXPECT_FLOAT_EQ(releases.seen[0].y, 0);
}

// ---- window messages through the stand-in's queue --------------------------------------------

class native_window_test : public desktop_fixture {
protected:
    void SetUp() override {
        desktop_fixture::SetUp();
        window = std::make_unique<ui::win32_window>(parameters, zel::logging::log_registry::instance());
        contents = std::make_shared<recording_contents>();
        window->set_contents(contents);
        window->show();
        pump_messages();
        contents->draw_events = 0;
    }
    void TearDown() override {
        window.reset();
        desktop_fixture::TearDown();
    }
    void post(UINT message, WPARAM w = 0, LPARAM l = 0) { PostMessageA(window->handle(), message, w, l); }

    ui::window_parameters parameters{LoadIconA(nullptr, MAKEINTRESOURCEA(103)), 0, 0, 640, 360};
    std::unique_ptr<ui::win32_window> window;
    std::shared_ptr<recording_contents> contents;
};

TEST_F(native_window_test, wheel_deltas_become_whole_notches) {
    for (const int delta : {120, 60, 60, -120, 240}) post(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(5, 5));
    pump_messages();
    EXPECT_EQ(contents->notches, (std::vector<int>{1, 0, 1, -1, 2}));
    EXPECT_EQ(window->builder().wheel_accumulator(), 0);
}

TEST_F(native_window_test, a_one_pixel_update_rectangle_draws_nothing) {
    const RECT thin{0, 0, 1, 200};
    InvalidateRect(window->handle(), &thin, FALSE);
    pump_messages();
    EXPECT_EQ(contents->draw_events, 0);
    window->invalidate();
    pump_messages();
    EXPECT_EQ(contents->draw_events, 1);
}

TEST_F(native_window_test, a_handled_close_keeps_the_window_and_an_unhandled_one_destroys_it) {
    contents->handle_close = true;
    post(WM_CLOSE);
    pump_messages();
    EXPECT_EQ(contents->close_events, 1);
    EXPECT_TRUE(IsWindow(window->handle()));
    contents->handle_close = false;
    post(WM_CLOSE);
    pump_messages();
    EXPECT_FALSE(IsWindow(window->handle()));
}

TEST_F(native_window_test, min_max_info_allows_16384_square) {
    MINMAXINFO info{};
    info.ptMaxTrackSize = {1936, 1096};
    SendMessageA(window->handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxTrackSize.x, 16384);
    EXPECT_EQ(info.ptMaxTrackSize.y, 16384);
    info.ptMaxTrackSize = {20000, 100};
    SendMessageA(window->handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxTrackSize.x, 20000);
    EXPECT_EQ(info.ptMaxTrackSize.y, 16384);
}

TEST_F(native_window_test, keys_outside_the_table_make_no_event) {
    post(WM_KEYDOWN, VK_ESCAPE);
    post(WM_KEYDOWN, VK_LWIN);
    post(WM_KEYUP, VK_SPACE);
    pump_messages();
    EXPECT_EQ(contents->keys, (std::vector<int>{47, 48}));
}

TEST_F(native_window_test, a_handle_without_a_registry_entry_goes_to_the_default_procedure) {
    // WM_ERASEBKGND is answered 1 by the builder; the default procedure
    // answers 0 for a class without a background brush.
    EXPECT_EQ(SendMessageA(window->handle(), WM_ERASEBKGND, 0, 0), 1);
    const HWND stranger = CreateWindowExA(0, ui::native_window::class_name(parameters.icon).c_str(), "stranger",
                                          WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                          GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(ui::find_native_window(stranger), nullptr);
    EXPECT_EQ(SendMessageA(stranger, WM_ERASEBKGND, 0, 0), 0);
    DestroyWindow(stranger);
}

TEST_F(native_window_test, the_mouse_leave_request_is_re_armed_by_a_leave) {
    // The cursor moves over the window, as the user would move it.
    platform::win32::scripted_input move;
    move.type = platform::win32::input_type::mouse_move;
    move.x = 10;
    move.y = 10;
    EXPECT_TRUE(window->leave_handler().armed());
    ASSERT_TRUE(platform::win32::post_input(move, window->handle()));
    pump_messages();
    EXPECT_FALSE(window->leave_handler().armed());
    platform::win32::scripted_input leave;
    leave.type = platform::win32::input_type::mouse_leave;
    ASSERT_TRUE(platform::win32::post_input(leave, window->handle()));
    pump_messages();
    EXPECT_TRUE(window->leave_handler().armed());
    EXPECT_FLOAT_EQ(window->context().last_mouse_x, 10);
}

TEST_F(native_window_test, a_handler_exception_is_logged_posts_quit_minus_one_and_is_kept) {
    captured_log log;
    contents->on_input = [](ui::input_event&) { throw std::runtime_error("contents broke"); };
    post(WM_KEYDOWN, 'A');
    const auto quit = pump_messages();
    ASSERT_TRUE(quit.has_value());
    EXPECT_EQ(*quit, -1);
    EXPECT_TRUE(window->builder().handler_error());
    EXPECT_EQ(window->builder().handler_error_text(), "contents broke");
    EXPECT_TRUE(log.contains("Aborting application on exception: contents broke"));
}

TEST_F(native_window_test, two_windows_with_one_icon_share_a_class_unregistered_when_both_are_gone) {
    const std::string name = ui::native_window::class_name(parameters.icon);
    auto second = std::make_unique<ui::win32_window>(parameters, zel::logging::log_registry::instance());
    char first_class[128] = {}, second_class[128] = {};
    GetClassNameA(window->handle(), first_class, sizeof first_class);
    GetClassNameA(second->handle(), second_class, sizeof second_class);
    EXPECT_EQ(std::string(first_class), name);
    EXPECT_EQ(std::string(second_class), name);
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    window.reset();
    EXPECT_TRUE(GetClassInfoExA(instance, name.c_str(), &info));
    second.reset();
    EXPECT_FALSE(GetClassInfoExA(instance, name.c_str(), &info));
}

TEST(native_window, class_names_carry_the_icon_in_upper_case_hexadecimal) {
    EXPECT_EQ(ui::native_window::class_name(reinterpret_cast<HICON>(0x2ab67)), "zel::ui::window_000000000002AB67");
}

}  // namespace
