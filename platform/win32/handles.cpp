#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "platform/win32/kernel_object.hpp"

namespace platform::win32 {
namespace {

struct handle_table {
    // Waits and signals on every thread look handles up; only creation and
    // closing change the table.
    std::shared_mutex lock;
    std::unordered_map<HANDLE, std::shared_ptr<kernel_object>> objects;
};

handle_table& table() {
    static auto* instance = new handle_table;  // outlives static destruction
    return *instance;
}

}  // namespace

HANDLE register_handle(std::shared_ptr<kernel_object> object) {
    HANDLE handle = object.get();
    auto& t = table();
    std::lock_guard guard(t.lock);
    t.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<kernel_object> lookup_handle(HANDLE handle) {
    auto& t = table();
    std::shared_lock guard(t.lock);
    auto it = t.objects.find(handle);
    if (it == t.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

bool unregister_handle(HANDLE handle) {
    std::shared_ptr<kernel_object> released;  // destroyed outside the lock
    auto& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(handle);
    if (it == t.objects.end()) return false;
    released = std::move(it->second);
    t.objects.erase(it);
    return true;
}

}  // namespace platform::win32

BOOL CloseHandle(HANDLE handle) {
    if (auto fault = platform::take_fault("CloseHandle")) {
        SetLastError(static_cast<DWORD>(*fault));
        return FALSE;
    }
    if (handle == GetCurrentThread() || handle == GetCurrentProcess()) return TRUE;
    if (!platform::win32::unregister_handle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL) {
    if (auto fault = platform::take_fault("WaitForSingleObjectEx")) {
        if (static_cast<DWORD>(*fault) == WAIT_FAILED) SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(*fault);
    }
    auto object = platform::win32::lookup_handle(handle);
    if (!object) return WAIT_FAILED;
    return object->wait(milliseconds);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForSingleObjectEx(handle, milliseconds, FALSE);
}
