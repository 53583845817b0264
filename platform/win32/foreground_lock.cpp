// The process's lock on foreground changes by other processes.
#include <atomic>

#include "platform/win32/kernel_object.hpp"
#include "platform/win32/win32_window.hpp"

namespace {

std::atomic<bool> locked{false};

}  // namespace

BOOL LockSetForegroundWindow(UINT lock_code) {
    if (platform::win32::failed_by_injection("LockSetForegroundWindow")) return FALSE;
    if (lock_code != LSFW_LOCK && lock_code != LSFW_UNLOCK) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    locked = lock_code == LSFW_LOCK;
    return TRUE;
}

bool platform::win32::foreground_locked() { return locked; }
void platform::win32::reset_foreground_lock() { locked = false; }
