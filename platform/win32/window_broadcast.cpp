// Registered window messages and SendNotifyMessageA: other programs learn
// of a run's progress from them, so a run records each one where a test (or
// the person watching a scripted run) can read it.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/win32/window_system.hpp"

namespace {

using namespace platform::win32;

struct registered_messages {
    std::mutex lock;
    std::map<std::string, UINT> ids;  // by lower-case name
    std::map<UINT, std::string> names;
    UINT next = 0xC000;
    std::vector<notify_record> sent;
};

registered_messages& registry() {
    static registered_messages r;
    return r;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void append_to_trace(const notify_record& record) {
    const char* path = std::getenv("PLATFORM_TRACE");
    if (!path || !*path) return;
    const nlohmann::json line = {{"call", "SendNotifyMessageA"},
                                 {"broadcast", record.broadcast},
                                 {"message", record.message},
                                 {"name", record.name},
                                 {"wParam", static_cast<std::uint64_t>(record.w_param)},
                                 {"lParam", static_cast<std::int64_t>(record.l_param)}};
    // One line per call, appended, so a run's trace survives a crash after it.
    std::ofstream(path, std::ios::app) << line.dump() << '\n';
}

}  // namespace

UINT RegisterWindowMessageA(LPCSTR name) {
    if (faulted("RegisterWindowMessageA")) return 0;
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& r = registry();
    std::lock_guard guard(r.lock);
    const std::string key = lower(name);
    if (auto found = r.ids.find(key); found != r.ids.end()) return found->second;
    if (r.next > 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const UINT id = r.next++;
    r.ids.emplace(key, id);
    r.names.emplace(id, name);
    return id;
}

UINT RegisterWindowMessageW(LPCWSTR name) {
    if (!name) return RegisterWindowMessageA(nullptr);
    return RegisterWindowMessageA(narrow(name).c_str());
}

BOOL SendNotifyMessageA(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    if (faulted("SendNotifyMessageA")) return FALSE;
    const bool broadcast = window == HWND_BROADCAST;
    std::vector<HWND> targets;
    {
        auto& s = windows();
        std::lock_guard guard(s.lock);
        if (broadcast) {
            for (HWND handle : s.creation_order) {
                const window_record* w = find_window(s, handle);
                if (w && !(w->style & WS_CHILD) && !w->destroying) targets.push_back(handle);
            }
        } else if (find_window(s, window)) {
            targets.push_back(window);
        }
    }
    if (!broadcast && targets.empty()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    notify_record record{broadcast, message, registered_message_name(message), w_param, l_param};
    {
        auto& r = registry();
        std::lock_guard guard(r.lock);
        r.sent.push_back(record);
    }
    append_to_trace(record);
    // send_now calls a window of this thread at once and queues the rest
    // without waiting, which is what a notification is.
    for (HWND target : targets) send_now(target, message, w_param, l_param);
    return TRUE;
}

namespace platform::win32 {

std::vector<notify_record> notify_messages() {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    return r.sent;
}

void clear_notify_messages() {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    r.sent.clear();
}

std::string registered_message_name(UINT message) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    const auto found = r.names.find(message);
    return found == r.names.end() ? std::string() : found->second;
}

}  // namespace platform::win32
