// What a window asks of the shell and the process table: message boxes,
// the screen saver, the execution state and the foreground process's image.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <memory>

#include "platform/win32/kernel_object.hpp"
#include "platform/win32/window_system.hpp"

namespace {

using namespace platform::win32;

// A process opened for queries; it never ends while we look at it.
class process_object : public kernel_object {
public:
    explicit process_object(std::string image) : image_(std::move(image)) {}
    DWORD wait(DWORD) override { return WAIT_TIMEOUT; }
    const std::string& image() const { return image_; }

private:
    std::string image_;
};

// Another process of the machine, opened for synchronisation: signalled once
// it has ended (gone from the process table, or a zombie not yet reaped).
class synchronised_process : public kernel_object {
public:
    explicit synchronised_process(DWORD process_id) : process_id_(process_id) {}
    DWORD wait(DWORD milliseconds) override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!ended()) {
            if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return WAIT_OBJECT_0;
    }
    static bool running(DWORD process_id) {
        std::ifstream stat("/proc/" + std::to_string(process_id) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return false;
        // The state follows the command name, which is in parentheses.
        const auto close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size()) return false;
        const char state = line[close + 2];
        return state != 'Z' && state != 'X';
    }

private:
    bool ended() const { return !running(process_id_); }
    DWORD process_id_;
};

std::string own_image() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (faulted("MessageBoxA")) return 0;
    auto& s = windows();
    std::lock_guard guard(s.lock);
    s.message_boxes.push_back({owner, text ? text : "", caption ? caption : "Error", type});
    return IDOK;
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD, std::uintptr_t) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    s.mouse_events.push_back({flags, dx, dy});
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if ((instance != nullptr && instance != GetModuleHandleA(nullptr)) || !IS_INTRESOURCE(name) || id == 0 ||
        id > 32767) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HICON>(0x20000 + id);
}

BOOL SystemParametersInfoA(UINT action, UINT ui_param, LPVOID pv_param, UINT) {
    if (faulted("SystemParametersInfoA")) return FALSE;
    auto& s = windows();
    std::lock_guard guard(s.lock);
    if (action == SPI_GETSCREENSAVEACTIVE && pv_param) {
        *static_cast<BOOL*>(pv_param) = s.screen_saver_active ? TRUE : FALSE;
        return TRUE;
    }
    if (action == SPI_SETSCREENSAVEACTIVE) {
        s.screen_saver_active = ui_param != FALSE;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags) {
    if (faulted("SetThreadExecutionState")) return 0;
    auto& s = windows();
    std::lock_guard guard(s.lock);
    EXECUTION_STATE& state = queue_of(s, GetCurrentThreadId()).execution_state;
    const EXECUTION_STATE previous = state;
    // Without ES_CONTINUOUS the request is a one-time reset of the idle
    // timers; the lasting state stays.
    if (flags & ES_CONTINUOUS) state = flags;
    return previous;
}

HANDLE OpenProcess(DWORD access, BOOL, DWORD process_id) {
    if (faulted("OpenProcess")) return nullptr;
    std::string image;
    {
        auto& s = windows();
        std::lock_guard guard(s.lock);
        if (process_id == foreign_process_id && s.foreign_foreground) image = s.foreign_image;
    }
    if (process_id == GetCurrentProcessId()) image = own_image();
    if (image.empty() && (access & SYNCHRONIZE) && process_id != 0 && synchronised_process::running(process_id))
        return register_handle(std::make_shared<synchronised_process>(process_id));
    if (image.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return register_handle(std::make_shared<process_object>(image));
}

DWORD GetProcessImageFileNameA(HANDLE process, LPSTR file_name, DWORD size) {
    if (faulted("GetProcessImageFileNameA")) return 0;
    auto object = std::dynamic_pointer_cast<process_object>(lookup_handle(process));
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::string& image = object->image();
    if (!file_name || image.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(file_name, image.c_str(), image.size() + 1);
    return static_cast<DWORD>(image.size());
}

namespace platform::win32 {

std::vector<message_box_record> message_boxes() {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    return s.message_boxes;
}

std::vector<mouse_event_record> mouse_events() {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    return s.mouse_events;
}

void clear_message_boxes() {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    s.message_boxes.clear();
}

bool screen_saver_active() {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    return s.screen_saver_active;
}

}  // namespace platform::win32
