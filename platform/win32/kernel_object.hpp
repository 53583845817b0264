#pragma once
// Internal to the win32 stand-in: the objects behind kernel handles.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace platform::win32 {

class kernel_object {
public:
    virtual ~kernel_object() = default;
    // WAIT_OBJECT_0, WAIT_TIMEOUT (or WAIT_ABANDONED for mutexes).
    virtual DWORD wait(DWORD milliseconds) = 0;
};

// Registers a new object and returns its handle.
HANDLE register_handle(std::shared_ptr<kernel_object> object);
// The object of a live handle, or null (last error ERROR_INVALID_HANDLE).
std::shared_ptr<kernel_object> lookup_handle(HANDLE handle);
// Removes the handle; false when it was not live.
bool unregister_handle(HANDLE handle);

// The object of a live handle when it is of type T; otherwise null with the
// last error ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> lookup_as(HANDLE handle) {
    auto object = std::dynamic_pointer_cast<T>(lookup_handle(handle));
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// True when a test injected a failure for the call; its result becomes the
// last error.
inline bool failed_by_injection(std::string_view call) {
    if (auto fault = platform::take_fault(call)) {
        SetLastError(static_cast<DWORD>(*fault));
        return true;
    }
    return false;
}

// Waits on a condition variable for at most `milliseconds` (INFINITE: no limit).
template <class Predicate>
bool wait_for(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD milliseconds,
              Predicate ready) {
    if (milliseconds == INFINITE) {
        cv.wait(lock, ready);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}

}  // namespace platform::win32
