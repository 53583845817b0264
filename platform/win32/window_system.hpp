#pragma once
// Internal to the win32 stand-in: the state behind windows, classes, hooks
// and message queues, shared by the window*.cpp files.
//
// One mutex guards it all. It is never held while a window procedure or a
// hook runs, since those call back into the stand-in; code that calls out
// copies what it needs first.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/win32.hpp"

namespace platform::win32 {

struct class_record {
    std::string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    int windows = 0;
};

enum class show_state { normal, minimized, maximized };

struct window_record {
    ATOM atom = 0;
    WNDPROC procedure = nullptr;
    DWORD thread = 0;
    DWORD style = 0;
    DWORD ex_style = 0;
    std::string title;
    RECT frame{};          // whole window, screen coordinates
    RECT normal_frame{};   // the frame to restore from minimised or maximised
    bool visible = false;
    show_state state = show_state::normal;
    bool destroying = false;
    RECT invalid{};        // bounding box of the invalid region; empty: none
    bool erase = false;
    bool track_leave = false;
    LONG_PTR user_data = 0;  // GWLP_USERDATA
};

// A key transition that takes effect for GetKeyState when its message is
// retrieved.
struct key_transition {
    UINT key;
    bool down;
};

struct queued_message {
    MSG message;
    std::optional<key_transition> key;
};

struct hook_record {
    HHOOK handle;
    HOOKPROC procedure;
};

struct thread_queue {
    std::deque<queued_message> posted;
    // What the system sends from elsewhere, run on the owner thread during
    // message retrieval without the lock.
    std::deque<std::function<void()>> incoming;
    bool quit = false;
    int quit_code = 0;
    HWND active = nullptr;
    HWND focus = nullptr;
    int cursor_count = 0;
    EXECUTION_STATE execution_state = ES_CONTINUOUS;
    std::vector<hook_record> hooks;  // in installation order
};

struct scheduled_input {
    std::uint64_t frame;
    scripted_input input;
};

struct window_system {
    std::mutex lock;
    std::condition_variable queue_changed;
    std::map<HWND, window_record> windows;
    std::vector<HWND> creation_order;
    std::map<ATOM, class_record> classes;
    std::map<DWORD, thread_queue> queues;
    ATOM next_atom = 0xC000;
    std::uintptr_t next_window = 0x10010;
    std::uintptr_t next_hook = 0x20010;
    // Foreground: one of our windows, or the window of another process.
    HWND foreground = nullptr;
    bool foreign_foreground = false;
    std::string foreign_image;
    std::array<BYTE, 256> key_state{};        // as retrieved
    std::array<BYTE, 256> async_key_state{};  // as posted
    HWND cursor_window = nullptr;
    std::vector<scheduled_input> script;
    std::uint64_t frame = 0;
    bool script_loaded = false;
    std::vector<message_box_record> message_boxes;
    std::vector<mouse_event_record> mouse_events;
    bool screen_saver_active = true;
    DPI_AWARENESS_CONTEXT dpi_awareness = nullptr;
};

window_system& windows();

// True, with the fault's result as the last error, when a fault is pending
// for the call.
bool faulted(const char* call);

// With the lock held:
window_record* find_window(window_system& s, HWND window);
thread_queue& queue_of(window_system& s, DWORD thread);
// Insets of the frame around the client area for a style.
RECT frame_insets(DWORD style, bool menu);
RECT client_rect_of(const window_record& w);  // screen coordinates
void post_locked(window_system& s, DWORD thread, const MSG& message, std::optional<key_transition> key = {});
void erase_messages_of(window_system& s, HWND window);
// The class a window is created with: by name and instance, or by atom.
ATOM class_for_creation(window_system& s, LPCSTR name, HINSTANCE instance);

// A class name of a wide call as the narrow calls take it: the text in
// UTF-8 (kept in `storage`), or the atom as it is.
inline LPCSTR narrow_class_name(LPCWSTR name, std::string& storage) {
    if (!name) return nullptr;
    const auto text = reinterpret_cast<LPCSTR>(name);
    if (IS_INTRESOURCE(text)) return text;
    storage = narrow(name);
    return storage.c_str();
}

// The primary attached monitor's rectangle (empty when there is none), as
// the desktop window covers it.
RECT primary_monitor_rect();

// The desktop window's handle (GetDesktopWindow).
inline const HWND desktop_window = reinterpret_cast<HWND>(std::uintptr_t{0x10000});

// The window handle another process's foreground window gets.
inline const HWND foreign_window = reinterpret_cast<HWND>(std::uintptr_t{0x7FFF0010});
// Its process and thread ids.
constexpr DWORD foreign_process_id = 0x7FFF0000;
constexpr DWORD foreign_thread_id = 0x7FFF0004;

// Without the lock: sends to the procedure of a window of this thread (0
// when the window is gone).
LRESULT send_now(HWND window, UINT message, WPARAM w_param, LPARAM l_param);
// Activation of a window of this thread (null: none), with its messages;
// the process comes to the foreground with it.
void activate(HWND window);
// Moves the thread's focus, with WM_KILLFOCUS and WM_SETFOCUS.
HWND move_focus(HWND window);
// The thread's window losing the foreground to another process.
void deactivate_for_other_process(DWORD thread);
// Changes visibility, show state or frame and sends what the platform sends.
void apply_show(HWND window, int command);
// Runs `action` now when the window belongs to the calling thread, else
// queues it for that thread's next message retrieval. False when the
// handle names no window.
bool on_owner_thread(HWND window, std::function<void()> action);
// Sends WM_SIZE of the window's show state and WM_MOVE, as the default
// processing of WM_WINDOWPOSCHANGED does.
void send_size_and_move(HWND window, bool size, bool move);
// Releases scripted input that is due and runs incoming deliveries of the
// calling thread.
void deliver_incoming();
void load_script_from_environment_once();

}  // namespace platform::win32
